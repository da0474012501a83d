// The layout of address blocks, label sheets and text fitting, the print settings file and the
// choice of addresses from a real database file.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

#include "app/address_record.h"
#include "app/form_text.h"
#include "app/settings_block.h"
#include "printing/address_block.h"
#include "printing/label_templates.h"
#include "printing/print_selection.h"
#include "printing/print_settings.h"
#include "printing/text_fit.h"
#include "testsupport/temp_dir.h"

namespace venra::printing {
namespace {

using app::AddressRecord;

void put(AddressRecord& record, int field, std::string_view text) {
  app::putFixedText(app::fieldBytes(record, field), app::kAddressFields[field].size, text);
}

AddressRecord address(std::string_view anrede, std::string_view vorname,
                      std::string_view nachname, std::string_view strasse, std::string_view plz,
                      std::string_view ort, std::string_view matchcode = "") {
  AddressRecord record{};
  put(record, kAnredeField, anrede);
  put(record, kVornameField, vorname);
  put(record, kNachnameField, nachname);
  put(record, kStrasseField, strasse);
  put(record, kPlzField, plz);
  put(record, kOrtField, ort);
  put(record, 0, matchcode);
  app::buildNameKey(record);
  return record;
}

TEST(AddressBlock, FollowsTheNormAndLeavesNoEmptyLines) {
  struct Case {
    AddressRecord record;
    std::vector<std::string> lines;
  };
  const Case cases[] = {
      {address("Herrn", "Max", "M\xfcller", "Hauptstra\xdf" "e 5 ", "10115", "Berlin"),
       {"Herrn", "Max M\xc3\xbcller", "Hauptstra\xc3\x9f" "e 5", "10115 Berlin"}},
      {address("", "", "Schmidt", "", "80331", "M\xfcnchen"), {"Schmidt", "80331 M\xc3\xbcnchen"}},
      {address("Firma", "", "Meier GmbH", "Postfach 12", "", "Hamburg"),
       {"Firma", "Meier GmbH", "Postfach 12", "Hamburg"}},
      {address("  ", " ", "", "", "", ""), {}},
  };
  for (const Case& c : cases) EXPECT_EQ(addressBlock(unitext::decodeRecordText(c.record)), c.lines);
}

TEST(LabelTemplates, BuiltInSheetsFitA4AndPlaceLabelsByPitch) {
  for (const LabelTemplate& sheet : labelTemplates()) {
    EXPECT_EQ(templateProblem(sheet), "") << sheet.name;
    const LabelPlace last = labelPlace(sheet, labelsPerSheet(sheet) - 1);
    EXPECT_EQ(last.sheet, 0);
    EXPECT_NEAR(kA4Height - (last.top + last.height), sheet.topMargin, 0.05) << sheet.name;
    EXPECT_NEAR(kA4Width - (last.left + last.width), sheet.leftMargin, 0.05) << sheet.name;
  }
  const LabelTemplate& l7160 = labelTemplates()[0];
  const LabelPlace fifth = labelPlace(l7160, 4);  // row 2, column 2
  EXPECT_NEAR(fifth.left, 7.21 + 66.04, 1e-9);
  EXPECT_NEAR(fifth.top, 15.15 + 38.1, 1e-9);
  EXPECT_EQ(labelPlace(l7160, 21).sheet, 1);
  EXPECT_NEAR(labelPlace(l7160, 21).top, 15.15, 1e-9);
}

TEST(LabelTemplates, OwnSheetIsChecked) {
  LabelTemplate sheet{"", 2, 5, 90, 50, 10, 10, 95, 55};
  EXPECT_EQ(templateProblem(sheet), "");
  LabelTemplate tooWide = sheet;
  tooWide.horizontalPitch = 120;
  EXPECT_NE(templateProblem(tooWide), "");
  LabelTemplate overlapping = sheet;
  overlapping.verticalPitch = 40;
  EXPECT_NE(templateProblem(overlapping), "");
  LabelTemplate none = sheet;
  none.rows = 0;
  EXPECT_NE(templateProblem(none), "");
  LabelTemplate notANumber = sheet;
  notANumber.labelWidth = std::nan("");
  EXPECT_NE(templateProblem(notANumber), "");
}

// Every character 0.2 mm per point wide.
double fakeWidth(std::string_view text, double pointSize) {
  std::size_t characters = 0;
  for (char c : text) characters += (static_cast<unsigned char>(c) & 0xC0) != 0x80;
  return characters * pointSize * 0.2;
}

TEST(TextFit, TakesTheLargestSizeThatFits) {
  const std::vector<std::string> lines = {"Herrn", "Max Mustermann", "10115 Berlin"};
  // 14 characters: at 11 pt 30,8 mm, at 10 pt 28 mm.
  FittedText fitted = fitText(lines, 29.0, 30.0, {}, fakeWidth);
  EXPECT_DOUBLE_EQ(fitted.pointSize, 10.0);
  EXPECT_EQ(fitted.lines, lines);
  EXPECT_FALSE(fitted.cut);
  // Height: three lines at 11 pt need 3 * 11 * 1,2 * 0,353 = 13,97 mm.
  EXPECT_DOUBLE_EQ(fitText(lines, 100.0, 14.0, {}, fakeWidth).pointSize, 11.0);
  EXPECT_LT(fitText(lines, 100.0, 13.9, {}, fakeWidth).pointSize, 11.0);
}

TEST(TextFit, WrapsAtBlanksAndMarksEveryCut) {
  // At 6 pt a character is 1,2 mm: 20 mm hold 16 characters.
  FittedText wrapped = fitText({"Schlossallee Hinterhaus 12"}, 20.0, 30.0, {}, fakeWidth);
  EXPECT_EQ(wrapped.lines, (std::vector<std::string>{"Schlossallee", "Hinterhaus 12"}));
  EXPECT_FALSE(wrapped.cut);

  FittedText cut = fitText({"Donaudampfschifffahrtsgesellschaft"}, 20.0, 30.0, {}, fakeWidth);
  ASSERT_EQ(cut.lines.size(), 1u);
  EXPECT_TRUE(cut.cut);
  EXPECT_EQ(cut.lines[0], "Donaudampfschif\xe2\x80\xa6");
  EXPECT_LE(fakeWidth(cut.lines[0], 6.0), 20.0);

  // Two lines of room at 6 pt (2,54 mm each): the third is dropped, the second marked.
  FittedText dropped = fitText({"Herrn", "Max", "Berlin"}, 20.0, 5.5, {}, fakeWidth);
  EXPECT_EQ(dropped.lines, (std::vector<std::string>{"Herrn", "Max \xe2\x80\xa6"}));
  EXPECT_TRUE(dropped.cut);

  // A multi-byte character is never split.
  FittedText umlauts = fitText({"\xc3\xa4\xc3\xa4\xc3\xa4\xc3\xa4\xc3\xa4"}, 5.9, 30.0, {},
                               fakeWidth);
  EXPECT_EQ(umlauts.lines[0], "\xc3\xa4\xc3\xa4\xc3\xa4\xe2\x80\xa6");
}

TEST(PrintSettings, RoundTripAndBrokenValuesFallBack) {
  PrintSettings settings;
  settings.ownSheet = {"Eigenes Etikett", 2, 6, 95.5, 45, 5, 8.5, 100, 46};
  settings.sheetChoice = 4;
  settings.envelopeChoice = 2;
  settings.sender = "Anna Beispiel \xc2\xb7 Weg 1 \xc2\xb7 12345 Ort";
  settings.listColumns = 0x1003;
  const PrintSettings back = printSettingsFrom(parseKeyValues(formatKeyValues(keyValuesOf(settings))));
  EXPECT_EQ(back.ownSheet.rows, 6);
  EXPECT_DOUBLE_EQ(back.ownSheet.labelWidth, 95.5);
  EXPECT_DOUBLE_EQ(back.ownSheet.topMargin, 8.5);
  EXPECT_EQ(back.sheetChoice, 4);
  EXPECT_EQ(back.envelopeChoice, 2);
  EXPECT_EQ(back.sender, settings.sender);
  EXPECT_EQ(back.listColumns, 0x1003u);

  const PrintSettings broken = printSettingsFrom(parseKeyValues(
      "etikett.spalten=99\netikett.breite=1e999\numschlag.wahl=-1\nohne Gleichheitszeichen\n"
      "etikett.hoehe=12,5\r\n"));
  EXPECT_EQ(broken.ownSheet.columns, PrintSettings{}.ownSheet.columns);
  EXPECT_DOUBLE_EQ(broken.ownSheet.labelWidth, PrintSettings{}.ownSheet.labelWidth);
  EXPECT_DOUBLE_EQ(broken.ownSheet.labelHeight, 12.5);
  EXPECT_EQ(broken.envelopeChoice, 0);
}

TEST(KeyValueFile, WritesBesideTheSettingsAndReadsBack) {
  test::TempDir dir;
  EXPECT_EQ(app::ownSettingsPathFor("venra.settings", "druck"), "venra.druck");
  EXPECT_EQ(app::ownSettingsPathFor("/a.b/venra", "druck"), "/a.b/venra.druck");
  EXPECT_TRUE(readKeyValues("venra.druck").empty());
  ASSERT_TRUE(writeKeyValues({{"absender", "A"}, {"zeilen", "x\ny"}}, "venra.druck"));
  EXPECT_EQ(readKeyValues("venra.druck"), (KeyValues{{"absender", "A"}}));
}

TEST(PrintSelection, ReadsGroupsAndFiltersInIndexOrder) {
  test::TempDir dir;
  ASSERT_EQ(app::createAddressDatabase(), 1);
  const int16_t handle = btOpen(app::kDatabaseName);
  ASSERT_GT(handle, 0);
  const AddressRecord records[] = {
      address("Herrn", "Otto", "Zander", "A 1", "20095", "Hamburg", "Kunde"),
      address("Frau", "Eva", "Adler", "B 2", "10115", "Berlin", "Freunde"),
      address("Herrn", "Jan", "Albers", "C 3", "80331", "M\xfcnchen", "Kunde"),
      address("", "", "?Kunde", "", "", "", "Kunde"),  // a catalogue record
  };
  for (const AddressRecord& r : records) ASSERT_EQ(btAdd(handle, &r), 1);

  auto names = [](const std::vector<PrintedAddress>& out) {
    std::vector<std::string> result;
    for (const PrintedAddress& t : out) result.push_back(recordField(t, kNachnameField));
    return result;
  };
  std::vector<PrintedAddress> out;
  SelectionRequest matchcodes;
  matchcodes.scope = PrintScope::kGroup;
  matchcodes.index = app::kMatchcodeIndex;
  matchcodes.shown = records[0];
  ASSERT_TRUE(selectRecords(handle, matchcodes, out));
  EXPECT_EQ(names(out), (std::vector<std::string>{"Zander", "Albers"}));

  SelectionRequest letter = matchcodes;
  letter.index = app::kNameKeyIndex;
  letter.shown = records[1];
  ASSERT_TRUE(selectRecords(handle, letter, out));
  EXPECT_EQ(names(out), (std::vector<std::string>{"Adler", "Albers"}));

  SelectionRequest filtered;
  filtered.scope = PrintScope::kFiltered;
  filtered.index = app::kPostalCodeIndex;
  ASSERT_TRUE(selectRecords(handle, filtered, out));
  EXPECT_EQ(names(out), (std::vector<std::string>{"Adler", "Zander", "Albers"}));
  filtered.filters[2] = {"3", lists::FilterRelation::kLess};  // Plz before "3"
  ASSERT_TRUE(selectRecords(handle, filtered, out));
  EXPECT_EQ(names(out), (std::vector<std::string>{"Adler", "Zander"}));

  SelectionRequest shown;
  shown.shown = records[2];
  shown.shownText = unitext::decodeRecordText(records[2]);
  ASSERT_TRUE(selectRecords(handle, shown, out));
  EXPECT_EQ(names(out), (std::vector<std::string>{"Albers"}));
  btClose(handle);
}

}  // namespace
}  // namespace venra::printing
