// The spreadsheet CSV reader and writer: character set and separator detection, RFC 4180
// quoting, the 40-character cut in characters, stand-ins, the header rule, and that an
// unquoted Windows-1252 file reads exactly as the import text reader reads it.
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "exchange/csv_reader.h"
#include "exchange/csv_writer.h"
#include "exchange/tests/vcard_test_records.h"
#include "import/import_csv.h"
#include "import/import_text.h"

namespace venra::exchange {
namespace {

using import::ImportTextReader;
using import::SpanSource;
using import::ValueEnd;

using Lines = std::vector<std::vector<std::string>>;

// Every line's values, as the import run takes them from a reader.
Lines linesOf(import::ValueReader& reader) {
  Lines lines;
  std::vector<std::string> line;
  std::string value;
  for (;;) {
    const ValueEnd end = reader.next(value);
    // kFile brings no value, and whatever is still gathered in line would be lost here. A reader
    // must therefore report kLine for the last value even when no line feed follows it, as the
    // case "\"last\"" demands.
    if (end == ValueEnd::kFile) break;
    line.push_back(value);
    if (end == ValueEnd::kLine) {
      lines.push_back(std::move(line));
      // A moved-from vector holds an unspecified state; clear() makes it empty for the next line.
      line.clear();
    }
  }
  return lines;
}

struct Read {
  Lines lines;
  std::size_t changed = 0, firstChangedLine = 0;
};

// The counters are taken after linesOf has read to the end, because the reader adds to them value
// by value.
Read readAll(std::string_view bytes, CsvFormat format) {
  import::CsvValueReader reader(bytes, format);
  Read read;
  read.lines = linesOf(reader);
  read.changed = reader.csv().changedValues();
  read.firstChangedLine = reader.csv().firstChangedLine();
  return read;
}

constexpr CsvFormat kUtf8Semicolon{Charset::kUtf8, ';'};
constexpr CsvFormat kAnsiSemicolon{Charset::kWindows1252, ';'};

TEST(CsvDetection, CharsetAndSeparator) {
  // The literal is split because "a", "b" and "c" are hex digits and would otherwise be taken into
  // the escape \xbf.
  EXPECT_EQ(detectCharset("\xef\xbb\xbf"
                          "abc"),
            Charset::kUtf8);
  EXPECT_EQ(detectCharset("M\xc3\xbcller;x"), Charset::kUtf8);
  EXPECT_EQ(detectCharset("M\xfcller;x"), Charset::kWindows1252);
  // Plain ASCII is valid UTF-8 too, but without a multi-byte sequence it counts as Windows-1252.
  EXPECT_EQ(detectCharset("plain ascii"), Charset::kWindows1252);
  // One invalid byte at the end outweighs the valid sequence before it, so the whole text has to
  // be looked at.
  EXPECT_EQ(detectCharset("ok \xc3\xbc then \xfc"), Charset::kWindows1252);
  // The first text has three columns by ";" in its first line; the five by "," in the second must
  // not count. "a;b,c" gives two columns either way, so the tie goes to ";". In the last text the
  // line feed is inside quotes, so the first line runs on to "f" and "," wins with three columns.
  const std::vector<std::pair<std::string, char>> separators = {{"a;b;c\n1,2,3,4,5\n", ';'},
                                                                {"a,b,c;d\n", ','},
                                                                {"a\tb\tc;d\n", '\t'},
                                                                {"a;b,c\n", ';'},
                                                                {"\"x;y;z\",b,c\n", ','},
                                                                {"\xef\xbb\xbf"
                                                                 "a,b\n",
                                                                 ','},
                                                                {"nothing\n", ';'},
                                                                {"\"a\nb;c;d\",e,f\n", ','}};
  for (const auto& [text, separator] : separators)
    EXPECT_EQ(detectSeparator(text), separator) << text;
}

TEST(CsvReading, QuotedValuesAsSpreadsheetsWriteThem) {
  const std::vector<std::pair<std::string, Lines>> cases = {
      {"\"Schmitz; Sohn\";K\xf6ln\r\n", {{"Schmitz; Sohn", "K\xf6ln"}}},
      {"\"say \"\"hi\"\"\";b\n", {{"say \"hi\"", "b"}}},
      {"\"two\r\nlines\";b\nc;d\n", {{"two\r\nlines", "b"}, {"c", "d"}}},
      {"\"ab\"cd;e\n", {{"abcd", "e"}}},
      {"\"\";\"\"\n", {{"", ""}}},
      {"\"open;b\nc\n", {{"\"open", "b"}, {"c"}}},  // no closing quote: the quote is text
      {"a\"b;c\n", {{"a\"b", "c"}}},                // a quote inside a value is text
      {"\"last\"", {{"last"}}},
  };
  for (const auto& [text, lines] : cases)
    EXPECT_EQ(readAll(text, kAnsiSemicolon).lines, lines) << text;
}

TEST(CsvReading, CutsCountCharactersNotBytesAndNeverSplitAValue) {
  const std::size_t n = kCsvValueChars;
  const std::string before(n - 1, 'x');
  // Past the longest value the rest of it is dropped: it never becomes the next column.
  Read read = readAll(before + "\xc3\xbc\xc3\xb6rest;b\n", kUtf8Semicolon);
  EXPECT_EQ(read.lines, (Lines{{before + "\xfc", "b"}}));
  read = readAll("\"" + before + "\xc3\xbc\xc3\xbc\xc3\xbc\";z\n", kUtf8Semicolon);
  EXPECT_EQ(read.lines, (Lines{{before + "\xfc", "z"}}));
  read = readAll(std::string(52, 'n') + ";e@example.org\n", kAnsiSemicolon);
  EXPECT_EQ(read.lines, (Lines{{std::string(52, 'n'), "e@example.org"}}));
}

TEST(CsvReading, ByteOrderMarkAndStandIns) {
  const Read read = readAll(
      "\xef\xbb\xbfName;Ort\nJ\xc3\xbcrgen;K\xc3\xb6ln\n"
      "\xc5\x81ukasz;\xc5\x9ei\xc5\x9fli \xf0\x9f\x98\x80\nok;\xff\n",
      kUtf8Semicolon);
  EXPECT_EQ(read.lines, (Lines{{"Name", "Ort"},
                               {"J\xfcrgen", "K\xf6ln"},
                               {"\xbfukasz", "\xbfi\xbfli \xbf"},
                               {"ok", "\xbf"}}));
  EXPECT_EQ(read.changed, 3u);
  EXPECT_EQ(read.firstChangedLine, 3u);
  // Read as Windows-1252 the mark is still no part of a value.
  EXPECT_EQ(readAll("\xef\xbb\xbfName\n", kAnsiSemicolon).lines, (Lines{{"Name"}}));
}

// The import text reader's values for the same bytes.
Lines importTextLines(const std::string& text) {
  // Both readers are drained by the same linesOf, so a difference in the result can only come from
  // the readers.
  SpanSource source({reinterpret_cast<const uint8_t*>(text.data()), text.size()});
  ImportTextReader reader(source);
  return linesOf(reader);
}

TEST(CsvReading, UnquotedWindows1252ReadsAsTheImportTextFormat) {
  // Exactly as long as a value may be, so one more character forces the cut. Of k40 + k40 the
  // first 40 are a value, the next is dropped and 39 are left for the second value.
  const std::string k40(40, 'x');
  std::vector<std::string> cases = {"A;B;;C\n",
                                    "A;B;;C",
                                    k40 + "_wxyz\n",
                                    k40 + "y",
                                    "\rA\r;B\r\n",
                                    "\nA;B\n",
                                    "",
                                    "\r\r",
                                    "M\xfcller;\x80;\x81\n\n;;\n",
                                    k40 + ";B\n" + k40 + k40 + "\n"};
  // The standard fixes the numbers mt19937 yields for a seed, so each run tests the same 200 texts
  // and a failure can be repeated. The plain remainder keeps that; the results of the library's
  // distributions may differ between implementations.
  std::mt19937 random(7);
  // No quote is in the alphabet, since quoting is where the two formats part. ";" stands twice to
  // get more separators, which makes values of over 40 characters very unlikely; the cut is left
  // to the fixed cases above.
  const std::string alphabet = "ab;;\r\n\xfc ";
  for (int n = 0; n < 200; ++n) {
    std::string text;
    const int length = static_cast<int>(random() % 120);
    for (int i = 0; i < length; ++i) text.push_back(alphabet[random() % alphabet.size()]);
    cases.push_back(text);
  }
  for (const std::string& text : cases) {
    EXPECT_EQ(readAll(text, kAnsiSemicolon).lines, importTextLines(text)) << text;
    CsvReader reader(text, kAnsiSemicolon);
    std::string value;
    while (reader.next(value) != CsvEnd::kFile) {
    }
    // Carriage returns may be left when next() reports kFile; atEnd() has to pass over them.
    EXPECT_TRUE(reader.atEnd());
  }
}

TEST(CsvHeader, FirstLineNamesColumnsByLabelsOrByLook) {
  const FieldLabels labels = test::defaultLabels();
  using V = std::vector<std::string>;
  EXPECT_TRUE(firstLineNamesColumns(V{"Matchcode", "Anrede", "Nachname"}, V{}, labels));
  // One known name is enough, here "plz" in other case and with blanks around it; "x" is no
  // obstacle.
  EXPECT_TRUE(firstLineNamesColumns(V{"x", " plz "}, V{"a", "1"}, labels));
  // None of these is a known name. The look decides: no digit or "@" in the first line, but "0815"
  // in the second.
  EXPECT_TRUE(firstLineNamesColumns(V{"Kundennr", "Wer"}, V{"0815", "Anna"}, labels));
  // The digit rules out the look, so this one can pass by its label alone.
  EXPECT_TRUE(firstLineNamesColumns(V{"Telefon1"}, V{}, test::defaultLabels()));
  // "01067" in the first line marks it as data, although the second line holds a digit as well.
  EXPECT_FALSE(
      firstLineNamesColumns(V{"M\xfcller", "Hans", "01067"}, V{"Meier", "Eva", "1"}, labels));
  EXPECT_FALSE(firstLineNamesColumns(V{"Meier", "Eva"}, V{"Schulz", "Ute"}, labels));
  // An empty line has no value with a digit either, but it must not pass for a header on that
  // ground.
  EXPECT_FALSE(firstLineNamesColumns(V{}, V{"1"}, labels));
}

TEST(CsvWriter, HeaderAndLinesWithQuoting) {
  FieldLabels labels = test::defaultLabels();
  // Field 7 is the ninth column, not the eighth, because field 16 is written second.
  labels[7] = "Tel. \"privat\"";
  const std::string header = spreadsheetHeader(labels);
  EXPECT_EQ(header,
            "\xef\xbb\xbfMatchcode;Anrede;Nachname;Vorname;Geburtstag;Strasse;Postleitzahl;Ort;"
            "\"Tel. \"\"privat\"\"\";Telefon2;BTX;Telefax;Beruf;Abteilung;Bankverbindung;"
            "Bankleitzahl;Kontonummer\r\n");
  AddressRecord record = test::fullRecord();
  // Fields 14 and 15 are the last two columns. One needs quotes for its leading blank, the other
  // for its line break, while "Einkauf, Nord" stays bare because "," is not the separator.
  test::setField(record, 15, "two\r\nlines");
  test::setField(record, 14, " padded");
  EXPECT_EQ(spreadsheetLine(record),
            "KUNDE;Herrn;M\xc3\xbcller;J\xc3\xbcrgen;15.03.1980;Hauptstra\xc3\x9f"
            "e 5;01067;"
            "Dresden;0351 123456;0351 654321;*BTX#;0351 999;\"Schreiner; Meister\";Einkauf, Nord;"
            "\"Sparkasse \"\"Elbe\"\"\";\" padded\";\"two\r\nlines\"\r\n");
}

TEST(CsvRoundTrip, OwnExportReadsBackValueForValue) {
  AddressRecord record = test::fullRecord();
  test::setField(record, 15, "two\r\nlines \"q\"; x");
  const std::string file = spreadsheetHeader(test::defaultLabels()) + spreadsheetLine(record);
  EXPECT_EQ(detectCharset(file), Charset::kUtf8);
  EXPECT_EQ(detectSeparator(file), ';');
  const Read read = readAll(file, {detectCharset(file), detectSeparator(file)});
  // Two lines, although the file holds three CRLF: the one inside the quoted value must not end
  // the record.
  ASSERT_EQ(read.lines.size(), 2u);
  // The expected column order is spelled out again because kColumnFields is local to
  // csv_writer.cpp. A change of the export order has to be made here as well.
  const std::array<int, kAddressFieldCount> order = {0, 16, 1,  2,  3,  4,  5,  6, 7,
                                                     8, 9,  10, 11, 12, 13, 14, 15};
  ASSERT_EQ(read.lines[1].size(), order.size());
  for (std::size_t i = 0; i < order.size(); ++i)
    EXPECT_EQ(read.lines[1][i], fieldText(record, order[i])) << i;
}

}  // namespace
}  // namespace venra::exchange
