// The program's own exports read back by its import: the word-processor export and the
// self-defined export to "adressen.txt" and the spreadsheet export to "adressen.csv" import to
// records equal field for field, umlauts, separators, quotes and line breaks included.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QLineEdit>
#include <algorithm>
#include <filesystem>

#include "app/tests/form_fixture.h"
#include "exchange/import_values.h"
#include "import/import_dialog.h"
#include "lists/export_dialog.h"
#include "lists/export_layout.h"
#include "platform/open_file.h"

namespace venra::exchange::test {
namespace {

using app::AddressRecord;
using app::createAddressDatabase;
using app::kDatabaseName;
using app::MainForm;
using app::program;
using app::programSettings;
using app::putFixedText;
using app::storeAdd;
using app::storeClose;
using app::storeOpen;
using app::test::byId;
using app::test::FormTest;
using app::test::onNextModal;
using app::test::press;
using import::ImportState;
using lists::ExportField;
using lists::kExportClose;
using lists::kExportFieldCount;
using lists::kExportFields;
using lists::kExportFieldSeparator;
using lists::kExportSelfDefined;
using lists::kExportSpreadsheet;
using lists::kExportSteuersatz;
using lists::kExportWordProcessor;
namespace form = app::form;
namespace import_dialog = import::import_dialog;

// Records with something in every field, and values that need quoting.
std::vector<AddressRecord> tricky() {
  std::vector<AddressRecord> records;
  // The columns follow the field numbers, so the form of address, field 16, comes last, unlike in
  // the export. An octal escape ends after three digits, so "\337e" needs no split; a hex escape
  // would take in the "e".
  const char* rows[][kAddressFieldCount] = {
      {"KUNDE", "M\xfcller; Sohn", "J\xfcrgen", "15.03.1980", "Hauptstra\337e 5", "01067",
       "Dresden", "0351 1", "0351 2", "*BTX#", "0351 9", "Schreiner", "Einkauf", "\"Elbe\" Bank",
       "85050300", "0012345678", "Herrn"},
      {"A", "\"Zitat", "Eva", "", "", "00100", "Rom", "zwei\r\nZeilen", "", "", "", "", "", "", "",
       "", "Frau"},
      {"\xc4rger", "\xd6sterreicher",
       "\xdc"
       "bel \x80",
       "", "Weg 1", "1010", "Wien", "", "", "", "", "", "", "", "", "", ""},
  };
  for (const auto& row : rows) {
    AddressRecord r{};
    for (int n = 0; n < kAddressFieldCount; ++n)
      putFixedText(fieldBytes(r, n), kAddressFields[n].size, row[n]);
    // The key is built from the record alone, so the fields have to be filled first.
    // expectSameRecords sorts by it.
    buildNameKey(r);
    records.push_back(r);
  }
  return records;
}

class CsvRoundTripTest : public FormTest {
 protected:
  void storeAll() {
    for (const AddressRecord& r : tricky()) ASSERT_EQ(storeAdd(program().storeHandle, r), 1);
  }
  void exportWith(int button, std::function<void(QWidget*)> prepare = {}) {
    // The spreadsheet's save dialog takes the file it proposes.
    platform::ScriptedOpenFile saveAs(
        [](const platform::OpenFileRequest& r) { return std::optional<std::string>(r.initialName); });
    open();
    form().storeDialogs.exportDialog = [](MainForm& f) { lists::runExportDialog(f); };
    onNextModal([button, prepare](QWidget* d) {
      if (prepare) prepare(d);
      press(d, button);
      press(d, kExportClose);
    });
    click(form::kExport);
    form().dialog->destroy();
    platform::processPendingMessages();
    form_.reset();
  }
  // A fresh database, then the file imported with column k going to the k-th export field.
  void importBack(const std::string& file) {
    storeClose(program().storeHandle);
    for (const char* suffix : {".dt", ".nx0", ".nx1", ".nx2", ".jn"})
      std::filesystem::remove(std::string(kDatabaseName) + suffix);
    ASSERT_EQ(createAddressDatabase(), 1);
    program().storeHandle = storeOpen(kDatabaseName);
    ImportState state;
    state.target = {program().storeHandle, &program().recordBuffer, &programSettings().block};
    auto import = platform::Dialog::createModeless(
        "IMPORT", nullptr, [&state](platform::Dialog& d, const platform::Message& m) {
          return import::IMPORT(d, m, state);
        });
    ASSERT_NE(import, nullptr);
    const std::string path = (dir_.path() / file).string();
    {
      platform::ScriptedOpenFile files(
          [path](const platform::OpenFileRequest&) { return std::optional<std::string>(path); });
      press(import->widget(), import_dialog::kOpen);
    }
    EXPECT_TRUE(import->isChecked(import_dialog::kNamesInFirstLine)) << file;
    for (int column = 0; column < kExportFieldCount; ++column) {
      press(import->widget(), import_dialog::kFirstTarget + kExportFields[column].field);
      import->listSetCurrent(import_dialog::kColumnList, column);
      press(import->widget(), import_dialog::kAssign);
    }
    press(import->widget(), import_dialog::kStart);
    import->destroy();
    platform::processPendingMessages();
  }
  void expectSameRecords() {
    std::vector<AddressRecord> expected = tricky();
    std::vector<AddressRecord> read = storedRecords();
    ASSERT_EQ(read.size(), expected.size());
    std::sort(expected.begin(), expected.end(), [](const AddressRecord& a, const AddressRecord& b) {
      return std::string_view(a.nameKey, 40) < std::string_view(b.nameKey, 40);
    });
    for (std::size_t i = 0; i < read.size(); ++i)
      for (int n = 0; n < kAddressFieldCount; ++n)
        EXPECT_EQ(fieldText(read[i], n), exchange::oneLine(fieldText(expected[i], n)))
            << i << " field " << n;  // a field holds one line
  }
};

TEST_F(CsvRoundTripTest, TheWordProcessorExport) {
  storeAll();
  exportWith(kExportWordProcessor);
  importBack("adressen.txt");
  expectSameRecords();
}

TEST_F(CsvRoundTripTest, TheSelfDefinedExportWithEveryFieldAndAHeader) {
  storeAll();
  exportWith(kExportSelfDefined, [](QWidget* d) {
    for (const ExportField& field : kExportFields) byId<QCheckBox>(d, field.box)->setChecked(true);
    // The field separator and the header line typed below must both use the tab. With different
    // separators the header and the records would not split into the same columns.
    byId<QLineEdit>(d, kExportFieldSeparator)->setText("\t");
    QStringList names;
    // The header is made from the captions of the boxes, in the order of kExportFields, which
    // importBack relies on for its columns.
    for (const ExportField& field : kExportFields)
      names << byId<QCheckBox>(d, field.box)->text().trimmed();
    byId<QLineEdit>(d, kExportSteuersatz)->setText(names.join('\t'));
  });
  importBack("adressen.txt");
  expectSameRecords();
}

TEST_F(CsvRoundTripTest, TheSpreadsheetExport) {
  storeAll();
  exportWith(kExportSpreadsheet);
  importBack("adressen.csv");
  expectSameRecords();
}

}  // namespace
}  // namespace venra::exchange::test
