// The export's record lines and the word-processor header, byte for byte.
#include "lists/export_layout.h"

#include <gtest/gtest.h>

#include "app/form_text.h"

namespace venra::lists {

using app::AddressRecord;
using app::buildNameKey;
using app::defaultSettings;
using app::fieldBytes;
using app::kAddressFieldCount;
using app::kAddressFields;
using app::putFixedText;
using app::setFieldName;
using app::SettingsBlock;

namespace {

// Box positions in ExportLayout::ticked, which are also the column order of the line. They differ
// from the record field numbers that fieldBytes takes.
constexpr int kPosNachname = 2, kPosOrt = 7;

// Matchcode is filled but its box is not ticked in the tests using this record, so an "M" in a
// line would show that an unticked field was written.
AddressRecord meierInBerlin() {
  AddressRecord r{};
  putFixedText(r.Matchcode, "M");
  putFixedText(r.Nachname, "Meier");
  putFixedText(r.Ort, "Berlin");
  buildNameKey(r);
  return r;
}

TEST(ExportLine, SeparatorsAroundTheTickedFields) {
  // Separators are given as text, as separatorOf takes them. An empty text stands for no separator
  // at all.
  struct Case {
    const char* field;
    const char* record;
    const char* line;
  };
  const Case cases[] = {
      {";", "|",
       "Meier;Berlin|\r\n"},  // the record separator takes the last field separator's place
      {";", "", "Meier;Berlin\r\n"},
      {"\t", "", "Meier\tBerlin\r\n"},
      {"", "", "MeierBerlin\r\n"},  // no field separator: the values follow each other
      {"", "#", "MeierBerlin#\r\n"},
      {";,", "|x", "Meier;Berlin|\r\n"},  // only the first character counts
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    ExportLayout layout;
    layout.ticked[kPosNachname] = layout.ticked[kPosOrt] = true;
    layout.fieldSeparator = separatorOf(c.field);
    layout.recordSeparator = separatorOf(c.record);
    EXPECT_EQ(exportRecordLine(meierInBerlin(), layout), c.line);
  }
}

TEST(ExportLine, AllFieldsInTheirOrderWithEmptyValuesKept) {
  AddressRecord r{};
  for (int n = 0; n < kAddressFieldCount; ++n) {
    const std::size_t size = kAddressFields[n].size;
    // Each value carries its record field number, so the expected line reads as a map from column
    // to field: "f16" in second place shows that Anrede is stored late but written early.
    putFixedText(fieldBytes(r, n), size, "f" + std::to_string(n));
  }
  // Strasse is field 4, so "f4" disappears from the line. Its two separators stay next to each
  // other, which keeps the later values in their columns.
  putFixedText(r.Strasse, "");
  ExportLayout layout;
  layout.ticked.fill(true);
  layout.fieldSeparator = ';';
  EXPECT_EQ(exportRecordLine(r, layout),
            "f0;f16;f1;f2;f3;;f5;f6;f7;f8;f9;f10;f11;f12;f13;f14;f15\r\n");
}

TEST(ExportLine, ValuesThatWouldBreakTheLineAreQuoted) {
  // The rule behind the rows: a value is quoted if it contains a separator in use or begins with a
  // quote, and quotes inside a quoted value are doubled. So "Die" at the start becomes three
  // quotes, Die, two quotes.
  struct Case {
    const char* value;
    char field;
    const char* line;
  };
  const Case cases[] = {
      {"Meier;Sohn", ';', "\"Meier;Sohn\";Berlin\r\n"},
      {"Meier|Sohn", ';', "\"Meier|Sohn\";Berlin|\r\n"},  // the record separator too
      {"\"Die\" Meiers", ';', "\"\"\"Die\"\" Meiers\";Berlin\r\n"},
      {"5\" Disketten", ';', "5\" Disketten;Berlin\r\n"},  // a quote inside needs nothing
      {"Meier;Sohn", ',', "Meier;Sohn,Berlin\r\n"},
      {"a\"b;c", '"', "a\"b;c\"Berlin\r\n"},  // quotes cannot help when the quote separates
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.value);
    AddressRecord r = meierInBerlin();
    putFixedText(r.Nachname, c.value);
    ExportLayout layout;
    layout.ticked[kPosNachname] = layout.ticked[kPosOrt] = true;
    layout.fieldSeparator = c.field;
    // A record separator is set only for the row whose value holds a '|'. There the line also ends
    // in "Berlin|", since the record separator follows the last field.
    if (c.field == ';' && std::string(c.value).find('|') != std::string::npos)
      layout.recordSeparator = '|';
    EXPECT_EQ(exportRecordLine(r, layout), c.line);
  }
}

TEST(WordProcessorHeader, SeventeenNamesWithPlzAndOrt) {
  SettingsBlock names = defaultSettings();
  // The numbers given to setFieldName are not column positions: name 4 appears as the seventh
  // column and name 6 as the eighth.
  setFieldName(names, 4, "Plz");
  setFieldName(names, 6, "Ort");
  // The header comes back without a line end, unlike exportRecordLine, whose result includes
  // "\r\n".
  EXPECT_EQ(wordProcessorHeader(names),
            "Matchcode;Anrede;Nachname;Vorname;Geburtstag;Strasse;Plz;Ort;Telefon1;Telefon2;BTX;"
            "Telefax;Beruf;Abteilung;Bankverbindung;Bankleitzahl;Kontonummer");
  setFieldName(names, 7, "Handy");
  // A name containing the separator is quoted just as a value is, so the header still splits into
  // seventeen columns.
  setFieldName(names, 8, "Tel;privat");
  EXPECT_EQ(wordProcessorHeader(names),
            "Matchcode;Anrede;Nachname;Vorname;Geburtstag;Strasse;Plz;Ort;Handy;\"Tel;privat\";BTX;"
            "Telefax;Beruf;Abteilung;Bankverbindung;Bankleitzahl;Kontonummer");
}

}  // namespace
}  // namespace venra::lists
