#pragma once
// Cards that other clients wrote, as the synchronisation tests hand them to the server and to
// the card patch.

#include <string>

namespace venra::test {

// A phone's card (vCard 3.0): groups, X- properties, several phones, e-mails and addresses,
// the organisation with its unit, three categories, a long folded note, a photo.
inline std::string phoneCard() {
  std::string note;
  while (note.size() < 650) note += "Ein langer Satz der Notiz, ";
  std::string card =
      "BEGIN:VCARD\r\nVERSION:3.0\r\nPRODID:-//Phone//EN\r\nUID:phone-1\r\n"
      "FN:Zo\xc3\xab \xc5\xa0imi\xc4\x87\r\nN:\xc5\xa0imi\xc4\x87;Zo\xc3\xab;Maria;Dr.;PhD\r\n"
      "item1.TEL;TYPE=CELL:+49 170 1\r\nTEL;TYPE=WORK,VOICE:+49 221 2\r\n"
      "TEL;TYPE=HOME:+49 221 3\r\nEMAIL;TYPE=INTERNET,HOME:zoe@example.org\r\n"
      "EMAIL;TYPE=INTERNET,WORK:zoe@work.example\r\n"
      "item2.ADR;TYPE=HOME:;;Weg 1;K\xc3\xb6ln;NRW;50667;Deutschland\r\n"
      "item2.X-ABLABEL:Zuhause\r\nADR;TYPE=WORK:;;Ring 2;Bonn;;53111;Deutschland\r\n"
      "TITLE:\xc3\x84rztin\r\nORG:Klinik;Kardiologie\r\nCATEGORIES:Freunde,Familie,Arbeit\r\n"
      "IMPP:xmpp:zoe@example.org\r\nX-SOCIALPROFILE;TYPE=twitter:https://x.example/zoe\r\n"
      "BDAY:1980-02-03\r\nNOTE:";
  for (std::size_t at = 0; at < note.size(); at += 60) card += note.substr(at, 60) + "\r\n ";
  card +=
      "\r\nPHOTO;ENCODING=b;TYPE=PNG:"
      "iVBORw0KGgoAAAANSUhEUgAAAAEAAAABCAYAAAAfFcSJAAAADUlEQVR42mN\r\n"
      " k+M9QDwADhgGAWjR9awAAAABJRU5ErkJggg==\r\nEND:VCARD\r\n";
  return card;
}

// Another desktop program's card (vCard 4.0).
inline std::string desktopCard() {
  return "BEGIN:VCARD\r\nVERSION:4.0\r\nPRODID:-//Desktop//EN\r\nUID:urn:uuid:desk-1\r\n"
         "KIND:individual\r\nFN:Ji\xc5\x99\xc3\xad Dvo\xc5\x99\xc3\xa1k\r\n"
         "N:Dvo\xc5\x99\xc3\xa1k;Ji\xc5\x99\xc3\xad;;Ing.;\r\nGENDER:M\r\nBDAY:19750607\r\n"
         "ANNIVERSARY:20000101\r\nTEL;TYPE=\"voice,home\";VALUE=uri:tel:+420-1\r\n"
         "TEL;TYPE=work:+49 30 2\r\nEMAIL;PREF=1:jiri@example.cz\r\n"
         "ADR;TYPE=home:;;Hlavn\xc3\xad 1;Praha;;11000;\xc4\x8c"
         "esko\r\nLANG:cs\r\n"
         "TZ:Europe/Prague\r\nGEO:geo:50.08,14.42\r\nTITLE:In\xc5\xbe"
         "en\xc3\xbdr\r\n"
         "ROLE:Vedouc\xc3\xad\r\nORG:Firma s.r.o.;V\xc3\xbdvoj;Backend\r\n"
         "CATEGORIES:Kollegen\r\nURL:https://example.cz/jiri\r\n"
         "RELATED;TYPE=friend:urn:uuid:other\r\nX-CUSTOM-FIELD;X-PARAM=1:custom value\r\n"
         "NOTE:Kurz\r\n"
         "PHOTO:data:image/png;base64,iVBORw0KGgoAAAANSUhEUgAAAAEAAAABCAYAAAAfFcSJAAAADUlEQV"
         "R42mNk+M9QDwADhgGAWjR9awAAAABJRU5ErkJggg==\r\nEND:VCARD\r\n";
}

}  // namespace venra::test
