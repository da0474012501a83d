// Real peers read what we write and write what we read: Python's vobject and Evolution's parser
// read our cards, khard accepts a folder of them, vobject's cards import to the expected records;
// Python's csv module (and, when VENRA_PEER_LIBREOFFICE=1, LibreOffice Calc) read adressen.csv back
// to the cells we wrote.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "exchange/csv_writer.h"
#include "exchange/record_uid.h"
#include "exchange/tests/vcard_test_records.h"
#include "exchange/text_codec.h"
#include "exchange/vcard_mapping.h"
#include "exchange/vcard_reader.h"
#include "exchange/vcard_syntax.h"
#include "exchange/vcard_writer.h"
#include "testsupport/temp_dir.h"

namespace venra::exchange {
namespace {

// The build supplies this directory of peer scripts as a macro.
const std::string kPeers = VENRA_EXCHANGE_PEERS;

// Binary mode keeps CRLF and UTF-8 bytes as they are. The stream is a temporary, so the file is
// flushed and closed when the statement ends, before a peer opens it. The name is relative, as in
// the commands, so both sides look in the current directory.
void writeFile(const std::string& name, const std::string& bytes) {
  std::ofstream(name, std::ios::binary) << bytes;
}

// A file that cannot be opened gives an empty string and no error here; the caller's checks on the
// content have to notice it.
std::string readFile(const std::string& name) {
  std::ifstream in(name, std::ios::binary);
  std::ostringstream bytes;
  bytes << in.rdbuf();
  return bytes.str();
}

// The command's standard output; the test fails when it does not end with status 0.
std::string run(const std::string& command) {
  std::string output;
  FILE* pipe = popen(command.c_str(), "r");
  if (pipe == nullptr) {
    ADD_FAILURE() << "cannot run " << command;
    return output;
  }
  char buffer[4096];
  // The pipe is read to its end before pclose, so a command with much output does not block on a
  // full pipe. Appending by count keeps zero bytes too.
  for (std::size_t n; (n = fread(buffer, 1, sizeof buffer, pipe)) > 0;) output.append(buffer, n);
  // pclose waits for the command and returns its wait status, which is 0 only after a normal exit
  // with code 0.
  const int status = pclose(pipe);
  EXPECT_EQ(status, 0) << command << "\n" << output;
  return output;
}

// getline gives no extra empty line after a final line feed, so the output can be compared with a
// list of rows directly.
std::vector<std::string> linesOf(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

// Whole lines must match; a line that merely contains the text does not count.
bool contains(const std::vector<std::string>& lines, const std::string& line) {
  return std::find(lines.begin(), lines.end(), line) != lines.end();
}

TEST(VobjectPeer, ParsesEveryCardWeWrite) {
  venra::test::TempDir dir;
  FieldLabels labels = test::defaultLabels();
  labels[9] = "E-Mail";
  Contact full;
  full.record = test::fullRecord();
  // The size comes back as "photo=<300 bytes>" from the 3.0 card, which shows that the picture was
  // decoded in full.
  full.picture = VcardPicture{"image/png", std::vector<uint8_t>(300, 0x5A)};
  // This contact holds what fits no typed property: a birthday that is no date has to come back as
  // an x-venra-field. Its name has a comma and quotes.
  Contact odd;
  test::setField(odd.record, kFieldNachname, "\xd8ster, \"Jr.\"");
  test::setField(odd.record, kFieldGeburtstag, "unbekannt");
  test::setField(odd.record, 9, "a@b.example");
  // 39 characters become 78 bytes in UTF-8, more than the 75 octets after which vCard lines are
  // folded. The peer must get the value back whole.
  test::setField(odd.record, 15, std::string(39, '\xe9'));
  buildNameKey(odd.record);
  // The expected lines in the list hold for both versions; picture, birthday and mail address
  // differ and are checked after it.
  for (VcardVersion version : {VcardVersion::k30, VcardVersion::k40}) {
    writeFile("cards.vcf",
              writeVcard(full, labels, {version}) + writeVcard(odd, labels, {version}));
    const std::vector<std::string> lines =
        linesOf(run("/usr/bin/python3 " + kPeers + "/vobject_read.py cards.vcf"));
    EXPECT_EQ(std::count(lines.begin(), lines.end(), "card"), 2);
    for (const std::string& expected : std::vector<std::string>{
             "n=M\xc3\xbcller|J\xc3\xbcrgen|Herrn",
             "fn=J\xc3\xbcrgen M\xc3\xbcller",
             "adr=Hauptstra\xc3\x9f"
             "e 5|Dresden|01067",
             "tel[type=home,voice]=0351 123456",
             "tel[type=work,voice]=0351 654321",
             "tel[type=fax]=0351 999",
             "role=Schreiner; Meister",
             "org=Einkauf, Nord",
             "categories=KUNDE",
             "x-venra-field[x-label=bankverbindung]=Sparkasse \"Elbe\"",
             "note=Erste Zeile\\nZweite, mit \\ und ;\\n\xc3\xa4\xc3\xb6\xc3\xbc\xc3\x9f "
             "\xe2\x82\xac",
             "n=\xc3\x98ster, \"Jr.\"||",
             "x-venra-field[x-label=geburtstag]=unbekannt",
             "x-venra-field[x-label=kontonummer]=" + cp1252ToUtf8Text(std::string(39, '\xe9')),
         })
      EXPECT_TRUE(contains(lines, expected)) << expected << "\n" << ::testing::PrintToString(lines);
    // vobject knows vCard 3.0: it decodes the base64 picture; of a 4.0 data URI it keeps text.
    if (version == VcardVersion::k30) {
      EXPECT_TRUE(contains(lines, "photo=<300 bytes>")) << ::testing::PrintToString(lines);
    } else {
      // Only the start of the line is compared, so the text of the URI is left open.
      EXPECT_EQ(std::count_if(lines.begin(), lines.end(),
                              [](const std::string& l) { return l.rfind("photo=<uri", 0) == 0; }),
                1);
    }
    EXPECT_TRUE(
        contains(lines, version == VcardVersion::k30 ? "bday=1980-03-15" : "bday=19800315"));
    // Field 9 is labelled E-Mail here.
    EXPECT_TRUE(contains(
        lines, version == VcardVersion::k30 ? "email[type=internet]=*BTX#" : "email=*BTX#"));
  }
}

// Cards of every shape we write: a full record, odd characters, a company, a record without
// names; each with the UID an export gives it.
std::vector<Contact> cardsOfEveryShape() {
  Contact full;
  full.record = test::fullRecord();
  Contact odd;
  test::setField(odd.record, kFieldNachname, "\xd8ster, \"Jr.\"; Sohn");
  test::setField(odd.record, kFieldGeburtstag, "unbekannt");
  test::setField(odd.record, 9, "a@b.example");
  test::setField(odd.record, 15, std::string(39, '\xe9'));
  Contact company;
  test::setField(company.record, kFieldNachname,
                 "B\xe4"
                 "ckerei Schmidt GmbH");
  test::setField(company.record, kFieldAnrede, "Firma");
  Contact nameless;
  test::setField(nameless.record, kFieldMatchcode, "LIEFERANT");
  test::setField(nameless.record, 7, "030 1");
  std::vector<Contact> contacts = {full, odd, company, nameless};
  int32_t number = 2;
  for (Contact& contact : contacts) {
    buildNameKey(contact.record);
    contact.uid = derivedRecordUid(number++, contact.record);
  }
  return contacts;
}

// What a reader that unescapes as RFC 6350 says makes of one of our content lines, in the form
// evolution_read.py prints.
std::string decodedLine(const ContentLine& line) {
  std::string params;
  for (const VcardParam& param : line.params) {
    if (!params.empty()) params += ";";
    params += param.name + "=";
    for (std::size_t i = 0; i < param.values.size(); ++i)
      params += (i > 0 ? "," : "") + param.values[i];
  }
  const bool structured = line.name == "N" || line.name == "ADR" || line.name == "ORG";
  std::vector<std::string_view> parts = structured ? splitEscaped(line.value, ';')
                                        : line.name == "CATEGORIES"
                                            ? splitEscaped(line.value, ',')
                                            : std::vector<std::string_view>{line.value};
  std::string values;
  for (std::size_t i = 0; i < parts.size(); ++i) {
    std::string text = line.name == "URL" ? std::string(parts[i]) : unescapeText(parts[i]);
    std::string shown;
    for (char c : text)
      shown += c == '\\' ? "\\\\" : c == '\n' ? "\\n" : c == '\r' ? "\\r" : std::string(1, c);
    values += (i > 0 ? "|" : "") + shown;
  }
  return line.name + "[" + params + "]=" + values;
}

TEST(EvolutionPeer, ReadsEveryCardWeWriteWithoutADifference) {
  venra::test::TempDir dir;
  FieldLabels labels = test::defaultLabels();
  labels[9] = "E-Mail";
  for (VcardVersion version : {VcardVersion::k30, VcardVersion::k40}) {
    std::string cards;
    std::vector<std::string> expected;
    for (const Contact& contact : cardsOfEveryShape()) {
      const std::string card = writeVcard(contact, labels, {version});
      cards += card;
      expected.push_back("card");
      for (const std::string& text : unfoldVcardLines(card)) {
        const std::optional<ContentLine> line = parseContentLine(text);
        ASSERT_TRUE(line);
        if (line->name == "BEGIN" || line->name == "END" || line->name == "VERSION" ||
            line->name == "PHOTO")
          continue;
        expected.push_back(decodedLine(*line));
      }
    }
    writeFile("cards.vcf", cards);
    EXPECT_EQ(linesOf(run("/usr/bin/python3 " + kPeers + "/evolution_read.py cards.vcf")),
              expected);
  }
}

TEST(KhardPeer, AcceptsAFolderOfOurCards) {
  venra::test::TempDir dir;
  std::filesystem::create_directory("book");
  const std::vector<Contact> contacts = cardsOfEveryShape();
  for (std::size_t i = 0; i < contacts.size(); ++i)
    writeFile("book/" + std::to_string(i) + ".vcf",
              writeVcard(contacts[i], test::defaultLabels(),
                         {i % 2 ? VcardVersion::k30 : VcardVersion::k40}));
  writeFile("khard.conf", "[addressbooks]\n[[venra]]\npath = " +
                              (std::filesystem::current_path() / "book").string() + "\n");
  // khard names on its error stream every card it refuses.
  const std::vector<std::string> listed = linesOf(run("/usr/bin/khard -c khard.conf list -p 2>&1"));
  ASSERT_EQ(listed.size(), contacts.size()) << ::testing::PrintToString(listed);
  for (const Contact& contact : contacts)
    EXPECT_TRUE(std::any_of(
        listed.begin(), listed.end(),
        [&](const std::string& line) { return line.rfind(contact.uid + "\t", 0) == 0; }))
        << contact.uid << "\n"
        << ::testing::PrintToString(listed);
}

TEST(VobjectPeer, ItsCardsImportToTheExpectedRecords) {
  venra::test::TempDir dir;
  run("/usr/bin/python3 " + kPeers + "/vobject_write.py peer.vcf");
  FieldLabels labels = test::defaultLabels();
  labels[13] = "E-Mail";
  labels[14] = "Handy";
  labels[15] = "Homepage";
  const std::string bytes = readFile("peer.vcf");
  EXPECT_EQ(countVcards(bytes), 3u);
  const VcardReadResult read = readVcards(bytes, labels);
  ASSERT_EQ(read.contacts.size(), 3u);
  const auto field = [&read](std::size_t card, int n) {
    return std::string(fieldText(read.contacts[card].record, n));
  };
  const auto note = [&read](std::size_t card) {
    const AddressRecord& r = read.contacts[card].record;
    return std::string(r.Notiz, strnlen(r.Notiz, sizeof r.Notiz));
  };
  EXPECT_EQ(field(0, kFieldNachname),
            "M\xfcller-L\xfc"
            "denscheidt");
  EXPECT_EQ(field(0, kFieldVorname), "J\xfcrgen");
  EXPECT_EQ(field(0, kFieldAnrede), "Herrn");
  EXPECT_EQ(field(0, kFieldGeburtstag), "15.03.1980");
  EXPECT_EQ(field(0, kFieldStrasse),
            "Hauptstra\xdf"
            "e 5");
  EXPECT_EQ(field(0, kFieldOrt), "K\xf6ln");
  EXPECT_EQ(field(0, kFieldPostleitzahl), "50667");
  EXPECT_EQ(field(0, 7), "0221 123");
  EXPECT_EQ(field(0, 8), "0221 456");
  EXPECT_EQ(field(0, 10), "0221 789");
  EXPECT_EQ(field(0, 13), "jm@example.org");
  EXPECT_EQ(field(0, kFieldMatchcode), "KUNDE");
  EXPECT_EQ(note(0), "Erste Zeile\r\nZweite; mit Komma, und \\ Strich");
  ASSERT_TRUE(read.contacts[0].picture);
  EXPECT_EQ(read.contacts[0].picture->mediaType, "image/png");
  EXPECT_EQ(read.contacts[0].picture->bytes.size(), 69u);
  EXPECT_EQ(field(1, kFieldNachname), "Lukasiewicz");  // the rendering; the text keeps Ł
  EXPECT_EQ(read.contacts[1].text->fields[kFieldNachname], "\xc5\x81ukasiewicz");
  EXPECT_EQ(field(1, kFieldVorname), "Swietoslaw");
  EXPECT_EQ(field(1, 11), "Ingenieur");
  EXPECT_EQ(field(1, 12), "Fabrik; Nord");
  EXPECT_EQ(field(1, 14), "0171 1");
  EXPECT_EQ(field(2, 15), "https://example.org/~jane?a=1,b=2");
  EXPECT_EQ(note(2), std::string(399, 'x'));
  EXPECT_EQ(read.replacedValues, 0);  // every letter is kept
  EXPECT_EQ(read.cutValues, 1);
}

// Records whose spreadsheet cells need every rule: umlauts, leading zeros, ";", quotes, breaks.
std::string spreadsheetFile(std::vector<std::string>& cells) {
  // Returns the bytes of the file and fills cells with the rows a peer should print. The rows are
  // built straight from labels and records, without the writer's quoting, so an error there cannot
  // hide in the expectation.
  AddressRecord a = test::fullRecord();
  AddressRecord b{};
  test::setField(b, kFieldNachname, "\"Zitat\"; mit Strichpunkt");
  test::setField(b, kFieldPostleitzahl, "00100");
  test::setField(b, 7, "zwei\r\nZeilen");
  test::setField(b, 8, " f\xfchrend");
  // A spreadsheet could take this for a formula; the cell has to come back as the text "=1+1", not
  // as 2.
  test::setField(b, kFieldAnrede, "=1+1");
  const FieldLabels labels = test::defaultLabels();
  const std::array<int, kAddressFieldCount> order = {0, 16, 1,  2,  3,  4,  5,  6, 7,
                                                     8, 9,  10, 11, 12, 13, 14, 15};
  // Puts a cell on one line of output: "|" separates cells and a line feed separates rows, so
  // neither may appear raw. The backslash is doubled to keep a typed "\n" apart from a real line
  // feed. The peer scripts must print the same form.
  const auto escaped = [](std::string cell) {
    std::string out;
    for (char c : cell) {
      if (c == '\\')
        out += "\\\\";
      else if (c == '|')
        out += "\\p";
      else if (c == '\r')
        out += "\\r";
      else if (c == '\n')
        out += "\\n";
      else
        out += c;
    }
    return out;
  };
  const auto row = [&](const auto& valueOf) {
    std::string line;
    for (std::size_t i = 0; i < order.size(); ++i) {
      if (i > 0) line += "|";
      line += escaped(cp1252ToUtf8Text(valueOf(order[i])));
    }
    return line;
  };
  cells = {row([&](int n) { return labels[n]; }),
           row([&](int n) { return std::string(fieldText(a, n)); }),
           row([&](int n) { return std::string(fieldText(b, n)); })};
  return spreadsheetHeader(labels) + spreadsheetLine(a) + spreadsheetLine(b);
}

TEST(CsvPeer, PythonsCsvModuleReadsTheSameCells) {
  venra::test::TempDir dir;
  std::vector<std::string> cells;
  // The call also fills cells, so it has to come before the comparison.
  writeFile("adressen.csv", spreadsheetFile(cells));
  EXPECT_EQ(linesOf(run("/usr/bin/python3 " + kPeers + "/csv_read.py adressen.csv")), cells);
}

TEST(CsvPeer, LibreOfficeCalcOpensTheFileWithTheSameCells) {
  const char* wanted = std::getenv("VENRA_PEER_LIBREOFFICE");
  // Without the variable the test is skipped before it creates a directory or a file.
  if (wanted == nullptr || std::string(wanted) != "1")
    GTEST_SKIP() << "set VENRA_PEER_LIBREOFFICE=1 to run LibreOffice (scripts/test-peers.sh)";
  venra::test::TempDir dir;
  std::vector<std::string> cells;
  writeFile("adressen.csv", spreadsheetFile(cells));
  // A line break in a Calc cell is one line feed, whichever break the file had.
  for (std::string& row : cells) {
    // The rows are already escaped, so the break is four characters, backslashes included, and
    // shrinks to two. Each round removes one break, so the loop ends.
    for (std::size_t at; (at = row.find("\\r\\n")) != std::string::npos;) row.replace(at, 4, "\\n");
  }
  EXPECT_EQ(linesOf(run(kPeers + "/libreoffice_csv.sh adressen.csv")), cells);
}

}  // namespace
}  // namespace venra::exchange
