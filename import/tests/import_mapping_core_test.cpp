// The import run on byte strings: one record per line, presets under the values, the cut to
// each field, the field-count question and the lines that follow a longer line.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "app/form_text.h"
#include "exchange/csv_writer.h"
#include "import/import_csv.h"
#include "import/import_mapping.h"

namespace venra::import {

using app::AddressRecord;
using app::fieldText;
using app::fixedText;

namespace {

enum Target { kMatchcode = 0, kNachname = 1, kVorname = 2, kPlz = 5, kOrt = 6, kAnrede = 16 };

struct ImportTrace {
  std::vector<AddressRecord> added;
  std::vector<bool> lastLine;
  std::vector<int64_t> counts;
  int questions = 0;
  AddressRecord buffer{};
  std::size_t lastValues = 0;
  ImportOutcome outcome;
};

// Runs the import over text; the field-count question is answered by `abort` in turn (then No).
// The add of line number failAt (from 1) fails, when given.
ImportTrace runImport(const std::string& text, const ImportMapping& mapping, std::size_t fieldCount,
                      std::vector<bool> abort = {}, int failAt = 0) {
  ImportTrace run;
  SpanSource source({reinterpret_cast<const uint8_t*>(text.data()), text.size()});
  ImportTextReader reader(source);
  ImportRunHooks hooks;
  hooks.abortOnMismatch = [&] {
    const std::size_t asked = static_cast<std::size_t>(run.questions++);
    return asked < abort.size() && abort[asked];
  };
  int line = 0;
  hooks.add = [&](const AddressRecord& r, bool last) {
    if (++line == failAt) return false;
    run.added.push_back(r);
    run.lastLine.push_back(last);
    return true;
  };
  hooks.counted = [&](int64_t n) { run.counts.push_back(n); };
  run.outcome = importLines(reader, mapping, fieldCount, run.buffer, hooks);
  run.lastValues = run.outcome.lastValues;
  return run;
}

// Columns 0, 1, 2 to Nachname, Vorname, Ort, with the column names as their presets.
ImportMapping nameMapping() {
  ImportMapping m;
  m.columns[0] = kNachname;
  m.columns[1] = kVorname;
  m.columns[2] = kOrt;
  m.presets[kNachname] = "Name";
  m.presets[kVorname] = "Vorname";
  m.presets[kOrt] = "Ort";
  return m;
}

std::string field(const AddressRecord& r, int n) { return std::string(fieldText(r, n)); }

TEST(ImportRun, OneRecordPerLineFromTheFirstLineOn) {
  const ImportTrace run =
      runImport("Name;Vorname;Ort\nMeier;Anna;Bonn\r\nSchulz;Otto;Köln\n", nameMapping(), 3);
  ASSERT_EQ(run.added.size(), 3u);
  EXPECT_EQ(field(run.added[0], kNachname), "Name");  // the first line is imported too
  EXPECT_EQ(field(run.added[1], kNachname), "Meier");
  EXPECT_EQ(field(run.added[1], kVorname), "Anna");
  EXPECT_EQ(field(run.added[2], kOrt), "Köln");
  EXPECT_EQ(fixedText(run.added[1].nameKey), "Meier               Anna                ");
  EXPECT_EQ(run.added[1].nameKey[41], '\0');
  EXPECT_EQ(run.lastLine, (std::vector<bool>{false, false, true}));
  EXPECT_EQ(run.counts, (std::vector<int64_t>{1, 2, 3}));
  EXPECT_EQ(run.questions, 0);
  // Ended at the end of the file: the buffer holds a cleared record with the presets.
  EXPECT_EQ(field(run.buffer, kNachname), "Name");
  EXPECT_EQ(run.buffer.nameKey[0], '\0');
}

TEST(ImportRun, ALastLineWithoutLineFeedIsImported) {
  const ImportTrace run = runImport("Name;Vorname;Ort\nMeier;Anna;Bonn", nameMapping(), 3);
  ASSERT_EQ(run.added.size(), 2u);
  EXPECT_EQ(field(run.added[1], kOrt), "Bonn");
  EXPECT_TRUE(run.lastLine[1]);
}

TEST(ImportRun, AnEmptyLineAsksAndNoKeepsOnlyThePresets) {
  ImportMapping m = nameMapping();
  m.presets[kAnrede] = "Herrn";  // a fixed text, no column
  const ImportTrace no = runImport("Name;Vorname;Ort\n\nMeier;Anna;Bonn\n", m, 3);
  EXPECT_EQ(no.questions, 1);
  ASSERT_EQ(no.added.size(), 3u);
  EXPECT_EQ(field(no.added[1], kNachname), "");        // column 0 brought an empty value
  EXPECT_EQ(field(no.added[1], kVorname), "Vorname");  // missing columns keep their names
  EXPECT_EQ(field(no.added[1], kAnrede), "Herrn");
  for (const AddressRecord& r : no.added) EXPECT_EQ(field(r, kAnrede), "Herrn");

  const ImportTrace yes = runImport("Name;Vorname;Ort\n\nMeier;Anna;Bonn\n", m, 3, {true});
  EXPECT_EQ(yes.added.size(), 1u);  // the run ends; the odd line is not added
  EXPECT_EQ(yes.counts, (std::vector<int64_t>{1}));
}

TEST(ImportRun, ALineThatCannotBeStoredEndsTheRun) {
  const std::string text = "Name;Vorname;Ort\nMeier;Anna;Bonn\nSchulz;Otto;Ulm\nRoth;Eva;Hof\n";
  const ImportTrace run = runImport(text, nameMapping(), 3, {}, 3);
  ASSERT_EQ(run.added.size(), 2u);  // the lines before stay, nothing is tried after it
  EXPECT_EQ(run.counts, (std::vector<int64_t>{1, 2}));
  EXPECT_EQ(run.outcome.added, 2);
  EXPECT_TRUE(run.outcome.storeFailed);
  EXPECT_EQ(field(run.buffer, kNachname), "Schulz");  // the buffer holds the line that failed

  const ImportTrace whole = runImport(text, nameMapping(), 3);
  EXPECT_EQ(whole.outcome.added, 4);
  EXPECT_FALSE(whole.outcome.storeFailed);
}

TEST(ImportRun, ALongerLineEndsAfterItsFirstExtraValue) {
  // The second line has two values too many: it stops after "x", and "y" begins a line.
  const ImportTrace run = runImport(
      "A;B\n1;2;x;y\n3;4\n",
      [] {
        ImportMapping m;
        m.columns[0] = kNachname;
        m.columns[1] = kVorname;
        return m;
      }(),
      2);
  EXPECT_EQ(run.questions, 2);  // "1;2;x" (3 values) and "y" (1 value)
  ASSERT_EQ(run.added.size(), 4u);
  EXPECT_EQ(field(run.added[1], kVorname), "2");
  EXPECT_EQ(field(run.added[2], kNachname), "y");
  EXPECT_EQ(field(run.added[3], kNachname), "3");
}

TEST(ImportRun, ValuesAreCutToTheirFieldAndTheLaterColumnWins) {
  ImportMapping m;
  m.columns[0] = kPlz;
  m.columns[1] = kMatchcode;
  m.columns[2] = kMatchcode;
  const std::string forty(40, 'm');
  const ImportTrace run =
      runImport("123456789012;" + forty + ";" + std::string("Z\0Q", 3) + "\n", m, 3);
  ASSERT_EQ(run.added.size(), 1u);
  EXPECT_EQ(field(run.added[0], kPlz), "12345678");
  EXPECT_EQ(run.added[0].Postleitzahl[8], '\0');
  EXPECT_EQ(field(run.added[0], kMatchcode), "Z");  // cut at the zero byte
  EXPECT_EQ(run.added[0].Geburtstag[0], '\0');      // nothing ran into the next field

  ImportMapping one;
  one.columns[0] = kNachname;
  const ImportTrace cut = runImport(forty + "\n", one, 1);
  EXPECT_EQ(field(cut.added[0], kNachname), std::string(39, 'm'));
}

TEST(ImportRun, ALongValueIsCutAndCountedAndMovesNoColumn) {
  ImportMapping m;
  m.columns[0] = kNachname;
  m.columns[1] = kOrt;
  // A 52-character note in a Google export once moved every later column one place right.
  const ImportTrace run = runImport("Name;Ort\n" + std::string(52, 'n') + ";Bonn\n", m, 2);
  EXPECT_EQ(run.questions, 0);
  ASSERT_EQ(run.added.size(), 2u);
  EXPECT_EQ(field(run.added[1], kNachname), std::string(39, 'n'));
  EXPECT_EQ(field(run.added[1], kOrt), "Bonn");
  EXPECT_EQ(run.outcome.cutValues, 1);
}

TEST(ImportRun, EveryColumnCanBeAssignedAndTheNoteGathersNamedValues) {
  std::string line;
  for (int i = 0; i < 34; ++i) line += "v" + std::to_string(i) + (i < 33 ? ";" : "\n");
  ImportMapping m;
  m.columns[17] = kOrt;
  m.assign(30, kNachname);
  m.assign(32, kNoteTarget);
  m.assign(33, kNoteTarget);
  m.noteNames.resize(34);
  m.noteNames[32] = "E-Mail";
  const ImportTrace run = runImport(line, m, 34);
  ASSERT_EQ(run.added.size(), 1u);
  EXPECT_EQ(field(run.added[0], kOrt), "v17");
  EXPECT_EQ(field(run.added[0], kNachname), "v30");
  EXPECT_EQ(std::string(run.added[0].Notiz), "E-Mail: v32\r\nv33");
  EXPECT_EQ(run.lastValues, 34u);
  EXPECT_EQ(m.firstColumnOf(kNoteTarget), 32u);
}

TEST(ImportRun, ValuesAreMadeWhatTheFieldsHold) {
  ImportMapping m;
  m.columns[0] = kNachname;
  m.columns[1] = 3;  // Geburtstag
  m.columns[2] = kMatchcode;
  m.columns[3] = kNoteTarget;
  const std::string file =
      "\"Meier\r\nM\xfcller\";1980-03-15;* myContacts ::: Kunden;\"a\nb\"\n"
      "Schulz;0.0.00;myContacts;\n"
      "Bauer;15.3.80;Freunde;\n"
      "Kraus;3/15/1980;;\n";
  CsvValueReader reader(file, {exchange::Charset::kWindows1252, ';'});
  ImportTrace run;
  ImportRunHooks hooks;
  hooks.add = [&](const AddressRecord& r, bool) {
    run.added.push_back(r);
    return true;
  };
  importLines(reader, m, 4, run.buffer, hooks);
  ASSERT_EQ(run.added.size(), 4u);
  EXPECT_EQ(field(run.added[0], kNachname), "Meier M\xfcller");  // one line
  EXPECT_EQ(field(run.added[0], 3), "15.03.1980");
  EXPECT_EQ(field(run.added[0], kMatchcode), "Kunden");
  EXPECT_EQ(std::string(run.added[0].Notiz), "a\r\nb");  // the note keeps its lines
  EXPECT_EQ(field(run.added[1], 3), "");
  EXPECT_EQ(field(run.added[1], kMatchcode), "");
  EXPECT_EQ(field(run.added[2], 3), "15.03.1980");
  EXPECT_EQ(field(run.added[2], kMatchcode), "Freunde");
  EXPECT_EQ(field(run.added[3], 3), "15.03.1980");
}

TEST(ImportRun, AUtf8FileKeepsEveryLetterBesideTheRendering) {
  ImportMapping m;
  m.columns[0] = kNachname;
  m.columns[1] = kMatchcode;
  m.columns[2] = kNoteTarget;
  const std::string file =
      "Yılmaz;Freunde;Grüße an Юлия\n"
      "李小龍;Kino;\n"
      "Müller;Kunden;\n";
  CsvValueReader reader(file, {exchange::Charset::kUtf8, ';', true});
  ImportTrace run;
  std::vector<unitext::AddressText> texts;
  ImportRunHooks hooks;
  hooks.addText = [&](const AddressRecord& r, const unitext::AddressText& text, bool) {
    run.added.push_back(r);
    texts.push_back(text);
    return true;
  };
  const ImportOutcome outcome = importLines(reader, m, 3, run.buffer, hooks);
  ASSERT_EQ(texts.size(), 3u);
  EXPECT_EQ(texts[0].fields[kNachname], "Yılmaz");
  EXPECT_EQ(texts[0].note, "Grüße an Юлия");
  EXPECT_EQ(field(run.added[0], kNachname), "Yilmaz");  // the rendering the indices sort
  EXPECT_EQ(std::string(run.added[0].Notiz),
            "Gr\xfc\xdf"
            "e an Yuliya");
  EXPECT_EQ(texts[1].fields[kNachname], "李小龍");
  EXPECT_EQ(field(run.added[1], kNachname), "Li Xiao Long");
  EXPECT_EQ(texts[2].fields[kNachname], "Müller");
  EXPECT_EQ(field(run.added[2], kNachname), "M\xfcller");
  EXPECT_EQ(outcome.cutValues, 0);
  EXPECT_EQ(reader.csv().changedValues(), 0u);  // nothing needed a stand-in
}

TEST(ImportRun, APhoneGoesWhereTheTypeBesideItSays) {
  ImportMapping m;
  m.columns[1] = 7;  // Phone 1 - Value by position: Telefon1
  m.columns[3] = 8;  // Phone 2 - Value: Telefon2
  m.presets[7] = "Phone 1 - Value";
  m.presets[8] = "Phone 2 - Value";
  m.typedPhones = {{0, 1}, {2, 3}};
  m.phoneTargets = {7, 8, kNoteTarget, 10};  // home, work, cell (no field), fax
  const ImportTrace run = runImport(
      "Mobile;0171 1;Home;030 2\n* Work;0331 3;Work Fax;0331 4\nOther;5;;\nHome;6;Privat;7\n", m,
      4);
  ASSERT_EQ(run.added.size(), 4u);
  EXPECT_EQ(field(run.added[0], 7), "030 2");
  EXPECT_EQ(field(run.added[0], 8), "");  // no preset where the number went elsewhere
  EXPECT_EQ(std::string(run.added[0].Notiz), "Handy: 0171 1");
  EXPECT_EQ(field(run.added[1], 8), "0331 3");
  EXPECT_EQ(field(run.added[1], 10), "0331 4");
  EXPECT_EQ(field(run.added[2], 7), "5");  // a type it does not know: by position
  EXPECT_EQ(field(run.added[3], 7), "6");  // two home numbers: the second to the note
  EXPECT_EQ(std::string(run.added[3].Notiz), "Telefon: 7");
}

TEST(ImportRun, ALineWithACompanyAndNoNamesIsTheCompanysRecord) {
  ImportMapping m;
  m.columns[0] = kNachname;
  m.columns[1] = kVorname;
  m.columns[2] = 12;  // Company to Abteilung
  m.companyColumn = 2;
  const ImportTrace run = runImport(
      ";;B\xe4"
      "ckerei Schmidt GmbH\nMeier;Anna;Post AG\n",
      m, 3);
  ASSERT_EQ(run.added.size(), 2u);
  EXPECT_EQ(field(run.added[0], kNachname),
            "B\xe4"
            "ckerei Schmidt GmbH");
  EXPECT_EQ(field(run.added[0], kAnrede), "Firma");
  EXPECT_EQ(field(run.added[0], 12),
            "B\xe4"
            "ckerei Schmidt GmbH");
  EXPECT_EQ(std::string_view(run.added[0].nameKey, 21),
            "B\xe4"
            "ckerei Schmidt Gmb ");
  EXPECT_EQ(field(run.added[1], kNachname), "Meier");  // a person at a company stays a person
  EXPECT_EQ(field(run.added[1], kAnrede), "");
}

TEST(ImportRun, OurOwnSpreadsheetLineComesBackInItsOwnLetters) {
  unitext::AddressText text;
  const char* values[] = {"FREUNDE", "Yılmaz", "Ayşe",  "01.02.1980", "Ulica Łąkowa 3",
                          "00-950",  "Łódź",   "Νίκος", "Юлия",       "李小龍",
                          "Dvořák",  "Jiří",   "Šimić", "Zoë",        "Øre",
                          "Ğ",       "Frau"};
  for (int n = 0; n < app::kAddressFieldCount; ++n) text.fields[n] = values[n];
  // The spreadsheet's column order: Matchcode, Anrede, Nachname, Vorname, then the rest.
  constexpr int kColumns[] = {0, 16, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15};
  ImportMapping m;
  for (int c = 0; c < app::kAddressFieldCount; ++c) m.columns[c] = kColumns[c];
  const std::string file = exchange::spreadsheetLine(text);
  CsvValueReader reader(file, {exchange::Charset::kUtf8, ';', true});
  ImportTrace run;
  std::vector<unitext::AddressText> texts;
  ImportRunHooks hooks;
  hooks.addText = [&](const AddressRecord&, const unitext::AddressText& t, bool) {
    texts.push_back(t);
    return true;
  };
  importLines(reader, m, app::kAddressFieldCount, run.buffer, hooks);
  ASSERT_EQ(texts.size(), 1u);
  EXPECT_EQ(texts[0], text);
}

TEST(ImportRun, LinesThatAreThereAlreadyAreSkippedAndCounted) {
  const std::string text = "Meier;Anna;Bonn\nSchulz;Otto;K\xf6ln\nMeier;Anna;Bonn\n";
  SpanSource source({reinterpret_cast<const uint8_t*>(text.data()), text.size()});
  ImportTextReader reader(source);
  std::vector<std::string> seen = {"Schulz"};
  std::vector<std::string> added;
  ImportRunHooks hooks;
  hooks.alreadyThere = [&](const AddressRecord& r) {
    return std::find(seen.begin(), seen.end(), field(r, kNachname)) != seen.end();
  };
  hooks.add = [&](const AddressRecord& r, bool) {
    added.push_back(field(r, kNachname));
    seen.push_back(added.back());
    return true;
  };
  AddressRecord buffer{};
  const ImportOutcome outcome = importLines(reader, nameMapping(), 3, buffer, hooks);
  EXPECT_EQ(added, std::vector<std::string>{"Meier"});
  EXPECT_EQ(outcome.added, 1);
  EXPECT_EQ(outcome.skipped, 2);
}

TEST(ImportRun, AnEmptyFileAddsNothing) {
  const ImportTrace run = runImport("", nameMapping(), 3);
  EXPECT_TRUE(run.added.empty());
  EXPECT_TRUE(run.counts.empty());
}

TEST(ImportMapping, AssignedWhenAnyColumnHasATarget) {
  ImportMapping m;
  EXPECT_FALSE(m.anyColumnAssigned());
  m.presets[kAnrede] = "Frau";
  EXPECT_FALSE(m.anyColumnAssigned());
  m.columns[17] = kAnrede;
  EXPECT_TRUE(m.anyColumnAssigned());
}

}  // namespace
}  // namespace venra::import
