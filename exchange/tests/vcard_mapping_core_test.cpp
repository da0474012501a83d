// The vCard mapping: golden cards of a full record in 4.0 and 3.0, the reverse mapping of
// hand-made cards in the forms of RFC 6350, RFC 2426 and vCard 2.1, and round trips.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "exchange/birthday_text.h"
#include "exchange/csv_writer.h"
#include "exchange/tests/vcard_test_records.h"
#include "exchange/text_codec.h"
#include "exchange/vcard_mapping.h"
#include "exchange/vcard_reader.h"
#include "exchange/vcard_syntax.h"
#include "exchange/vcard_writer.h"

namespace venra::exchange {
namespace {

using test::defaultLabels;
using test::fullRecord;
using test::setField;

// Picture and uid stay unset, so the writer puts out neither PHOTO nor UID unless a test fills
// them in.
Contact contactOf(const AddressRecord& record) {
  Contact contact;
  contact.record = record;
  return contact;
}

// The result holds the record's Windows-1252 bytes, so expected umlauts are written as single
// bytes such as \xfc.
std::string fieldOf(const Contact& contact, int n) {
  return std::string(fieldText(contact.record, n));
}
// strnlen stops at the first zero byte but never reads beyond the field, even if the note filled
// it without a closing zero.
std::string noteOf(const Contact& contact) {
  return std::string(contact.record.Notiz,
                     strnlen(contact.record.Notiz, sizeof contact.record.Notiz));
}

// Uses EXPECT rather than ASSERT, so one run reports every differing field with its number. The
// name key is compared over 40 raw bytes, zeros included.
void expectSameRecord(const AddressRecord& a, const AddressRecord& b) {
  for (int n = 0; n < kAddressFieldCount; ++n)
    EXPECT_EQ(fieldText(a, n), fieldText(b, n)) << "field " << n;
  EXPECT_EQ(std::string_view(a.Notiz, strnlen(a.Notiz, sizeof a.Notiz)),
            std::string_view(b.Notiz, strnlen(b.Notiz, sizeof b.Notiz)));
  EXPECT_EQ(std::string_view(a.nameKey, 40), std::string_view(b.nameKey, 40));
}

TEST(VcardWriter, FullRecordAsVersion4) {
  const std::string card = writeVcard(contactOf(fullRecord()), defaultLabels());
  // The whole card is compared, so property order counts as well. Fields without a matching vCard
  // property, such as BTX, keep their label in X-LABEL. The note shows each conversion: "\r\n"
  // becomes \n, comma, semicolon and backslash are escaped, and the Windows-1252 byte \x80 becomes
  // the three octets of the euro sign.
  EXPECT_EQ(card,
            "BEGIN:VCARD\r\n"
            "VERSION:4.0\r\n"
            "FN:J\xc3\xbcrgen M\xc3\xbcller\r\n"
            "N:M\xc3\xbcller;J\xc3\xbcrgen;;Herrn;\r\n"
            "BDAY:19800315\r\n"
            "ADR:;;Hauptstra\xc3\x9f"
            "e 5;Dresden;;01067;\r\n"
            "TEL;TYPE=home,voice:0351 123456\r\n"
            "TEL;TYPE=work,voice:0351 654321\r\n"
            "X-VENRA-FIELD;X-LABEL=BTX:*BTX#\r\n"
            "TEL;TYPE=fax:0351 999\r\n"
            "ROLE:Schreiner\\; Meister\r\n"
            "ORG:Einkauf\\, Nord\r\n"
            "X-VENRA-FIELD;X-LABEL=Bankverbindung:Sparkasse \"Elbe\"\r\n"
            "X-VENRA-FIELD;X-LABEL=Bankleitzahl:85050300\r\n"
            "X-VENRA-FIELD;X-LABEL=Kontonummer:0012345678\r\n"
            "CATEGORIES:KUNDE\r\n"
            "NOTE:Erste Zeile\\nZweite\\, mit \\\\ und \\;\\n\xc3\xa4\xc3\xb6\xc3\xbc\xc3\x9f "
            "\xe2\x82\xac\r\n"
            "END:VCARD\r\n");
}

TEST(VcardWriter, Version3TypesEmailAndPhoto) {
  AddressRecord record{};
  setField(record, kFieldNachname, "Doe");
  setField(record, 7, "jd@example.org");
  setField(record, 8, "0171 1");
  // Not a full date, so no BDAY can be written; the text survives as a labelled X-VENRA-FIELD.
  setField(record, kFieldGeburtstag, "um 1950");
  buildNameKey(record);
  FieldLabels labels = defaultLabels();
  // The label decides the property: field 7 is written as TEL under its default label Telefon1 and
  // as EMAIL under this one.
  labels[7] = "E-Mail";
  labels[8] = "Handy";
  Contact contact = contactOf(record);
  // Four bytes are one full base64 group and one byte left over: 89 50 4E gives iVBO, 47 gives
  // Rw==.
  contact.picture = VcardPicture{"image/png", {0x89, 'P', 'N', 'G'}};
  contact.uid = "urn:uuid:1";
  EXPECT_EQ(writeVcard(contact, labels, {VcardVersion::k30}),
            "BEGIN:VCARD\r\nVERSION:3.0\r\nUID:urn:uuid:1\r\nFN:Doe\r\nN:Doe;;;;\r\n"
            "EMAIL;TYPE=INTERNET:jd@example.org\r\nTEL;TYPE=CELL:0171 1\r\n"
            "X-VENRA-FIELD;X-LABEL=Geburtstag:um 1950\r\n"
            "PHOTO;ENCODING=b;TYPE=PNG:iVBORw==\r\nEND:VCARD\r\n");
  // Without an explicit version the writer uses 4.0: EMAIL loses its type and the photo becomes a
  // data URI. The "\r\n" on both sides of the searched text ties it to a complete line.
  const std::string v4 = writeVcard(contact, labels);
  EXPECT_NE(v4.find("\r\nEMAIL:jd@example.org\r\n"), std::string::npos);
  EXPECT_NE(v4.find("\r\nPHOTO:data:image/png;base64,iVBORw==\r\n"), std::string::npos);
}

TEST(VcardWriter, EveryLineWithin75Octets) {
  AddressRecord record = fullRecord();
  // 300 one-byte umlauts become 600 octets of UTF-8, so the note must fold several times between
  // two-octet characters. The 5000 picture bytes below give 6668 base64 characters.
  test::setNote(record, std::string(300, '\xfc'));
  Contact contact = contactOf(record);
  contact.picture = VcardPicture{"image/png", std::vector<uint8_t>(5000, 0xAB)};
  for (VcardVersion version : {VcardVersion::k30, VcardVersion::k40}) {
    const std::string card = writeVcard(contact, defaultLabels(), {version});
    std::size_t start = 0;
    while (start < card.size()) {
      const std::size_t end = card.find("\r\n", start);
      ASSERT_NE(end, std::string::npos);
      // The length leaves out the "\r\n" but includes the space that opens a continuation line.
      EXPECT_LE(end - start, kVcardLineOctets);
      // Each physical line is checked by itself: a fold inside an umlaut would leave half a
      // character on both sides.
      EXPECT_TRUE(isValidUtf8(card.substr(start, end - start)));
      start = end + 2;
    }
  }
}

TEST(VcardRoundTrip, FullRecordBothVersionsWithPicture) {
  Contact contact = contactOf(fullRecord());
  // Byte values below 32 and above 127 show that the picture is carried as binary data and not
  // converted as text.
  contact.picture = VcardPicture{"image/png", {1, 2, 3, 250, 251, 252}};
  for (VcardVersion version : {VcardVersion::k30, VcardVersion::k40}) {
    const VcardReadResult read =
        readVcards(writeVcard(contact, defaultLabels(), {version}), defaultLabels());
    ASSERT_EQ(read.contacts.size(), 1u);
    expectSameRecord(read.contacts[0].record, contact.record);
    ASSERT_TRUE(read.contacts[0].picture);
    EXPECT_EQ(read.contacts[0].picture->mediaType, "image/png");
    EXPECT_EQ(read.contacts[0].picture->bytes, contact.picture->bytes);
    // Both counters at zero mean that no value was shortened and no character replaced on the way
    // back.
    EXPECT_EQ(read.cutValues, 0);
    EXPECT_EQ(read.replacedValues, 0);
  }
}

TEST(VcardRoundTrip, RenamedFieldsAndRecordsWithoutNames) {
  FieldLabels labels = defaultLabels();
  labels[9] = "E-Mail";
  labels[10] = "Homepage";
  // Quotes cannot stand bare inside a quoted parameter, so this label comes back only if the caret
  // escapes are written and undone alike.
  labels[15] = "Geburtsort \"alt\"";
  AddressRecord record{};
  // The record has neither surname nor first name. Its card must still be imported, and the two
  // name fields must come back empty instead of holding some substitute.
  setField(record, kFieldMatchcode, "LIEFERANT");
  setField(record, 9, "info@example.org");
  setField(record, 10, "https://example.org/a,b");
  setField(record, 15, "K\xf6ln");
  // A date without a year and without leading zeros has to return exactly as typed, not as 01.01.
  setField(record, kFieldGeburtstag, "1.1.");
  buildNameKey(record);
  // Writer and reader get the same labels, because the labels tell both which field is an e-mail
  // address, a web address or a free field.
  const VcardReadResult read = readVcards(writeVcard(contactOf(record), labels), labels);
  ASSERT_EQ(read.contacts.size(), 1u);
  expectSameRecord(read.contacts[0].record, record);
}

TEST(VcardReader, Rfc6350Example) {
  const std::string card =
      "BEGIN:VCARD\r\nVERSION:4.0\r\nFN:Simon Perreault\r\nN:Perreault;Simon;;;ing. jr,M.Sc.\r\n"
      "BDAY:--0203\r\nANNIVERSARY:20090808T1430-0500\r\nGENDER:M\r\nLANG;PREF=1:fr\r\n"
      "ORG:Viagenie;Dev\r\n"
      "ADR;TYPE=work:;Suite D2-630;2875 Laurier;\r\n Quebec;QC;G1V 2M2;Canada\r\n"
      "TEL;VALUE=uri;TYPE=\"work,voice\";PREF=1:tel:+1-418-656-9254;ext=102\r\n"
      "TEL;VALUE=uri;TYPE=\"work,cell,voice,video,text\":tel:+1-418-262-6501\r\n"
      "EMAIL;TYPE=work:simon.perreault@viagenie.ca\r\n"
      "URL;TYPE=home:http://nomis80.org\r\nEND:VCARD\r\n";
  FieldLabels labels = defaultLabels();
  labels[13] = "E-Mail";
  labels[14] = "Handy";
  labels[15] = "Homepage";
  const VcardReadResult read = readVcards(card, labels);
  ASSERT_EQ(read.contacts.size(), 1u);
  const Contact& c = read.contacts[0];
  EXPECT_EQ(fieldOf(c, kFieldNachname), "Perreault");
  EXPECT_EQ(fieldOf(c, kFieldVorname), "Simon");
  EXPECT_EQ(fieldOf(c, kFieldGeburtstag), "03.02.");
  EXPECT_EQ(fieldOf(c, kFieldStrasse), "2875 Laurier");
  EXPECT_EQ(fieldOf(c, kFieldOrt), "Quebec");
  EXPECT_EQ(fieldOf(c, kFieldPostleitzahl), "G1V 2M2");
  EXPECT_EQ(fieldOf(c, 8), "+1-418-656-9254;ext=102");  // Telefon2: the work phone
  EXPECT_EQ(fieldOf(c, 14), "+1-418-262-6501");         // Handy
  EXPECT_EQ(fieldOf(c, 12), "Viagenie, Dev");           // Abteilung
  EXPECT_EQ(fieldOf(c, 13), "simon.perreault@viagenie.ca");
  EXPECT_EQ(fieldOf(c, 15), "http://nomis80.org");
  EXPECT_EQ(fieldOf(c, kFieldAnrede), "");
}

TEST(VcardReader, Rfc2426ExampleWithFoldedBase64Photo) {
  const std::string card =
      "BEGIN:vCard\r\nVERSION:3.0\r\nFN:Frank Dawson\r\nORG:Lotus Development Corporation\r\n"
      "ADR;TYPE=WORK,POSTAL,PARCEL:;;6544 Battleford Drive\r\n ;Raleigh;NC;27613-3502;U.S.A.\r\n"
      "TEL;TYPE=VOICE,MSG,WORK:+1-919-676-9515\r\nTEL;TYPE=FAX,WORK:+1-919-676-9564\r\n"
      "EMAIL;TYPE=INTERNET,PREF:Frank_Dawson@Lotus.com\r\n"
      "PHOTO;ENCODING=b;TYPE=JPEG:/9j/\r\n 4AA=\r\nEND:vCard\r\n";
  const VcardReadResult read = readVcards(card, defaultLabels());
  ASSERT_EQ(read.contacts.size(), 1u);
  const Contact& c = read.contacts[0];
  EXPECT_EQ(fieldOf(c, kFieldNachname), "Dawson");  // no N: the last word of FN
  EXPECT_EQ(fieldOf(c, kFieldVorname), "Frank");
  EXPECT_EQ(fieldOf(c, kFieldStrasse), "6544 Battleford Drive");
  EXPECT_EQ(fieldOf(c, kFieldPostleitzahl), "27613-35");  // cut to 8 characters
  EXPECT_EQ(fieldOf(c, 8), "+1-919-676-9515");
  EXPECT_EQ(fieldOf(c, 10), "+1-919-676-9564");
  EXPECT_EQ(fieldOf(c, 12), "Lotus Development Corporation");
  // No field is labelled E-Mail: the address goes into the note.
  // The parts of the address without a field are named in the note.
  EXPECT_EQ(noteOf(c), "Region: NC\r\nLand: U.S.A.\r\nE-Mail: Frank_Dawson@Lotus.com");
  ASSERT_TRUE(c.picture);
  EXPECT_EQ(c.picture->mediaType, "image/jpeg");
  EXPECT_EQ(c.picture->bytes, (std::vector<uint8_t>{0xFF, 0xD8, 0xFF, 0xE0, 0x00}));
  EXPECT_EQ(read.cutValues, 1);
}

TEST(VcardReader, Version21QuotedPrintableAndCharsets) {
  const std::string cards =
      "BEGIN:VCARD\r\nVERSION:2.1\r\n"
      "N;CHARSET=UTF-8;ENCODING=QUOTED-PRINTABLE:M=C3=BCller;J=C3=BCrgen;;Dr.\r\n"
      "TEL;HOME;VOICE:030 1\r\nTEL;WORK:030 2\r\n"
      "NOTE;QUOTED-PRINTABLE;CHARSET=ISO-8859-1:Zeile 1=0D=0AStra=DFe =\r\nweiter\r\n"
      "ADR;CHARSET=WINDOWS-1252:;;Gr\xfcner Weg 1;K\xf6ln;;50667\r\n"
      "END:VCARD\r\n"
      "BEGIN:VCARD\r\nVERSION:2.1\r\nN:G\xe4rtner\r\nEND:VCARD\r\n"
      "BEGIN:VCARD\r\nVERSION:2.1\r\n"
      "N;CHARSET=UTF-8;ENCODING=QUOTED-PRINTABLE:K=C3=BC;J=C3=B6\r\nEND:VCARD\r\n";
  const VcardReadResult read = readVcards(cards, defaultLabels());
  ASSERT_EQ(read.contacts.size(), 3u);
  const Contact& c = read.contacts[0];
  EXPECT_EQ(fieldOf(c, kFieldNachname), "M\xfcller");
  EXPECT_EQ(fieldOf(c, kFieldVorname), "J\xfcrgen");
  EXPECT_EQ(fieldOf(c, kFieldAnrede), "Dr.");
  EXPECT_EQ(fieldOf(c, 7), "030 1");
  EXPECT_EQ(fieldOf(c, 8), "030 2");
  EXPECT_EQ(noteOf(c),
            "Zeile 1\r\nStra\xdf"
            "e weiter");
  EXPECT_EQ(fieldOf(c, kFieldStrasse), "Gr\xfcner Weg 1");
  EXPECT_EQ(fieldOf(c, kFieldOrt), "K\xf6ln");
  EXPECT_EQ(fieldOf(read.contacts[1], kFieldNachname), "G\xe4rtner");  // no charset, not UTF-8
  // Values that end in an escaped umlaut.
  EXPECT_EQ(fieldOf(read.contacts[2], kFieldNachname), "K\xfc");
  EXPECT_EQ(fieldOf(read.contacts[2], kFieldVorname), "J\xf6");
}

TEST(VcardReader, LettersKeptRenderingsCutsAndCardsWithoutName) {
  const std::string cards =
      "BEGIN:VCARD\r\nVERSION:4.0\r\nFN:\r\nN:;;;;\r\nEMAIL:x@y\r\nEND:VCARD\r\n"
      "BEGIN:VCARD\r\nVERSION:4.0\r\nFN:\xc5\x81ukasz \xc5\x9eim\xc5\x9f"
      "ek\r\n"
      "N:\xc5\x9eim\xc5\x9f"
      "ek;\xc5\x81ukasz\xf0\x9f\x98\x80;;;\r\n"
      "ORG:" +
      std::string(45, 'o') +
      "\r\nEND:VCARD\r\n"
      "BEGIN:VCARD\r\nVERSION:3.0\r\nTEL:1\r\nEND:VCARD\r\n";
  EXPECT_EQ(countVcards(cards), 3u);
  const VcardReadResult read = readVcards(cards, defaultLabels());
  EXPECT_EQ(read.skippedWithoutName, 2);
  ASSERT_EQ(read.contacts.size(), 1u);
  // The record holds the rendering (only the emoji has no letter); the text keeps every one.
  EXPECT_EQ(fieldOf(read.contacts[0], kFieldNachname), "Simsek");
  EXPECT_EQ(fieldOf(read.contacts[0], kFieldVorname), "Lukasz\xbf");
  ASSERT_TRUE(read.contacts[0].text);
  EXPECT_EQ(read.contacts[0].text->fields[kFieldNachname],
            "\xc5\x9eim\xc5\x9f"
            "ek");
  EXPECT_EQ(read.contacts[0].text->fields[kFieldVorname], "\xc5\x81ukasz\xf0\x9f\x98\x80");
  EXPECT_EQ(fieldOf(read.contacts[0], 12), std::string(39, 'o'));
  EXPECT_EQ(read.replacedValues, 0);
  EXPECT_EQ(read.cutValues, 1);
}

TEST(VcardReader, ValuesWithoutAFieldFillTheNoteUpToItsSize) {
  std::string card = "BEGIN:VCARD\r\nVERSION:3.0\r\nN:Viel;;;;\r\n";
  // No default label stands for e-mail, so these addresses compete for the note.
  for (int i = 0; i < 20000; ++i) card += "EMAIL:a" + std::to_string(i) + "@example.org\r\n";
  card += "END:VCARD\r\n";
  const VcardReadResult read = readVcards(card, defaultLabels());
  ASSERT_EQ(read.contacts.size(), 1u);
  const std::string note = noteOf(read.contacts[0]);
  // The last byte of the note stays zero, so 399 characters are the most it takes. The first entry
  // with its line break is 24 characters long, which leaves four of the second in the substring
  // below.
  EXPECT_EQ(note.size(), 399u);
  EXPECT_EQ(note.substr(0, 28), "E-Mail: a0@example.org\r\nE-Ma");
  // The overfull note counts as one cut, however many addresses were lost.
  EXPECT_EQ(read.cutValues, 1);
}

TEST(VcardReader, AgentCardsInsideACardAreNotCardsOfTheirOwn) {
  // The inner BEGIN and END have to be matched as a pair; otherwise the inner END would close the
  // outer card, or the inner N would replace the outer name. The lines end in a bare "\n".
  const std::string card =
      "BEGIN:VCARD\nVERSION:2.1\nN:Outer\nAGENT:\nBEGIN:VCARD\nVERSION:2.1\nN:Inner\n"
      "END:VCARD\nEND:VCARD\n";
  EXPECT_EQ(countVcards(card), 1u);
  const VcardReadResult read = readVcards(card, defaultLabels());
  ASSERT_EQ(read.contacts.size(), 1u);
  EXPECT_EQ(fieldOf(read.contacts[0], kFieldNachname), "Outer");
}

TEST(VcardMapping, LabelsAndBirthdays) {
  // Surrounding blanks and letter case do not matter when a label is matched.
  EXPECT_EQ(kindOfLabel(" e-mail "), FieldKind::kEmail);
  EXPECT_EQ(kindOfLabel("MOBIL"), FieldKind::kCell);
  EXPECT_EQ(kindOfLabel("Internet"), FieldKind::kUrl);
  EXPECT_EQ(kindOfLabel("BTX"), FieldKind::kOther);
  // 4.0 takes the date without hyphens, 3.0 with them. Text that is no real date gives no value,
  // so the caller can keep it as plain text.
  EXPECT_EQ(bdayOfDateText("15.03.1980", VcardVersion::k40), "19800315");
  EXPECT_EQ(bdayOfDateText("15.03.1980", VcardVersion::k30), "1980-03-15");
  EXPECT_FALSE(bdayOfDateText("32.01.1980", VcardVersion::k40));
  EXPECT_FALSE(bdayOfDateText("ca. 1980", VcardVersion::k40));
  // Reading accepts both spellings, drops a time of day and allows the year to be absent.
  EXPECT_EQ(dateTextOfBday("1980-03-15T00:00:00Z"), "15.03.1980");
  EXPECT_EQ(dateTextOfBday("--03-15"), "15.03.");
  EXPECT_FALSE(dateTextOfBday("circa 1800"));
  const FieldLabels labels = defaultLabels();
  EXPECT_EQ(labels[kFieldPostleitzahl], "Postleitzahl");
  EXPECT_EQ(labels[kFieldOrt], "Ort");
  EXPECT_EQ(labels[7], "Telefon1");
  EXPECT_EQ(labels[kFieldAnrede], "Anrede");
}

}  // namespace
}  // namespace venra::exchange

namespace venra::exchange {
namespace {

TEST(BirthdayText, EveryCommonFormToTheFormsDateText) {
  const std::vector<std::pair<std::string, std::optional<std::string>>> cases = {
      {"1980-03-15", "15.03.1980"},
      {"19800315", "15.03.1980"},
      {"1980-03-15T00:00:00Z", "15.03.1980"},
      {"--07-20", "20.07."},
      {"--0720", "20.07."},
      {"15.3.1980", "15.03.1980"},
      {"15.03.80", "15.03.1980"},
      {"1.2.05", "01.02.2005"},
      {"20.7.", "20.07."},
      {"3/15/1980", "15.03.1980"},
      {"15/3/1980", "15.03.1980"},
      {"1980/3/15", "15.03.1980"},
      {" 15.03.1980 ", "15.03.1980"},
      {"0.0.00", ""},
      {"0/0/00", ""},
      {"0000-00-00", ""},
      {"", ""},
      {"29.02.2000", "29.02.2000"},
      {"29.02.1999", std::nullopt},
      {"31.04.1980", std::nullopt},
      {"15.13.1980", std::nullopt},
      {"morgen", std::nullopt},
      {"1980", std::nullopt},
      {"15.3.198", std::nullopt},
  };
  for (const auto& [text, expected] : cases) EXPECT_EQ(birthdayDateText(text), expected) << text;
}

TEST(VcardReader, CardsOfPhonesAndGoogleReadAsTheUserExpects) {
  const std::string cards =
      "BEGIN:VCARD\r\nVERSION:3.0\r\nN:;;;;\r\nFN:B\xc3\xa4"
      "ckerei Schmidt GmbH\r\n"
      "ORG:B\xc3\xa4"
      "ckerei Schmidt GmbH;\r\nTEL;TYPE=WORK:tel:+49-30-2\r\nX-ABShowAs:COMPANY\r\n"
      "END:VCARD\r\n"
      "BEGIN:VCARD\r\nVERSION:3.0\r\nN:Gro\xc3\x9f;Eva;;;\r\nFN:Eva Gro\xc3\x9f\r\n"
      "BDAY;X-APPLE-OMIT-YEAR=1604:1604-07-20\r\nURL:http\\://example.org/eva\r\n"
      "CATEGORIES:myContacts,starred,Chor\r\nEND:VCARD\r\n"
      "BEGIN:VCARD\r\nVERSION:3.0\r\nN:Kraus;Otto;;;\r\nFN:Otto Kraus\r\n"
      "BDAY:1975-11-02\r\nCATEGORIES:Card\r\nEND:VCARD\r\n";
  FieldLabels labels = defaultLabels();
  labels[9] = "Homepage";
  const VcardReadResult read = readVcards(cards, labels);
  ASSERT_EQ(read.contacts.size(), 3u);
  const AddressRecord& company = read.contacts[0].record;
  EXPECT_EQ(fieldText(company, kFieldNachname),
            "B\xe4"
            "ckerei Schmidt GmbH");
  EXPECT_EQ(fieldText(company, kFieldAnrede), "Firma");
  EXPECT_EQ(fieldText(company, 8), "+49-30-2");
  const AddressRecord& eva = read.contacts[1].record;
  EXPECT_EQ(fieldText(eva, kFieldGeburtstag), "20.07.");
  EXPECT_EQ(fieldText(eva, 9), "http://example.org/eva");
  EXPECT_EQ(fieldText(eva, kFieldMatchcode), "Chor");
  const AddressRecord& otto = read.contacts[2].record;
  EXPECT_EQ(fieldText(otto, kFieldGeburtstag), "02.11.1975");
  EXPECT_EQ(fieldText(otto, kFieldMatchcode), "");
  // Exported again, the company's card is named after it.
  const std::string again = writeVcard(read.contacts[0], labels);
  EXPECT_NE(again.find("FN:B\xc3\xa4"
                       "ckerei Schmidt GmbH\r\n"),
            std::string::npos)
      << again;
}

}  // namespace
}  // namespace venra::exchange

namespace venra::exchange {
namespace {

// Every name in its own letters goes out in the card and comes back unchanged, in both
// versions; the spreadsheet line carries the same letters.
TEST(VcardUnicode, NamesInAnyLettersGoOutAndComeBackUnchanged) {
  unitext::AddressText text;
  text.fields[kFieldMatchcode] = "FREUNDE";
  text.fields[kFieldNachname] = "Yılmaz";
  text.fields[kFieldVorname] = "Ayşe";
  text.fields[kFieldOrt] = "Łódź";
  text.fields[kFieldStrasse] = "Νίκος-Straße 1";
  text.fields[kFieldAnrede] = "Юлия";
  text.note = "李小龍\r\nDvořák";
  Contact contact;
  unitext::renderText(text, contact.record);
  contact.text = text;
  for (VcardVersion version : {VcardVersion::k30, VcardVersion::k40}) {
    const VcardReadResult read =
        readVcards(writeVcard(contact, defaultLabels(), {version}), defaultLabels());
    ASSERT_EQ(read.contacts.size(), 1u);
    ASSERT_TRUE(read.contacts[0].text);
    EXPECT_EQ(*read.contacts[0].text, text);
    EXPECT_EQ(fieldText(read.contacts[0].record, kFieldNachname), "Yilmaz");
    EXPECT_EQ(read.replacedValues, 0);
  }
  const std::string line = spreadsheetLine(text);
  EXPECT_EQ(line.rfind("FREUNDE;Юлия;Yılmaz;Ayşe;;Νίκος-Straße 1;;Łódź;", 0), 0u) << line;
}

}  // namespace
}  // namespace venra::exchange

#include "exchange/field_names_offer.h"

namespace venra::exchange {
namespace {

TEST(FieldNamesOffer, WhatACardFileWantsAndWhereItGoes) {
  const std::string cards =
      "BEGIN:VCARD\r\nFN:a\r\nTEL;TYPE=CELL:1\r\nTEL;TYPE=HOME:2\r\nEMAIL:a@b\r\nEND:VCARD\r\n";
  FieldLabels labels = defaultLabels();
  EXPECT_EQ(vcardWantedNames(cards, labels), (std::vector<std::string>{"Handy", "E-Mail"}));
  labels[13] = "Mobil";
  EXPECT_EQ(vcardWantedNames(cards, labels), std::vector<std::string>{"E-Mail"});
  std::bitset<kAddressFieldCount> empty;
  empty.set(9).set(12).set(15);
  const std::vector<FieldRename> renames =
      plannedRenames({"E-Mail", "Handy", "Homepage", "Extra"}, empty);
  ASSERT_EQ(renames.size(), 3u);
  EXPECT_EQ(renames[0].field, 9);  // BTX first
  EXPECT_EQ(renames[1].field, 15);
  EXPECT_EQ(renames[2].field, 12);
  EXPECT_TRUE(plannedRenames({"E-Mail"}, {}).empty());
}

}  // namespace
}  // namespace venra::exchange
