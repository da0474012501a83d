#include "lists/export_dialog.h"

#include <algorithm>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "app/modal_dialog.h"
#include "app/store.h"
#include "exchange/csv_reader.h"
#include "exchange/csv_writer.h"
#include "lists/export_file.h"
#include "platform/busy_run.h"
#include "platform/help.h"
#include "platform/message_box.h"
#include "platform/open_file.h"
#include "platform/saved_file_notice.h"
#include "unitext/text_store.h"
#include "unitext/transliterate.h"

namespace venra::lists {

using app::AddressRecord;
using app::fieldName;
using app::kFirstFreeField;
using app::kFreeFieldCount;
using app::kStatusPastEnd;
using app::MainForm;
using app::readSettings;
using app::runModalOn;
using app::setFieldName;
using app::SettingsBlock;
using app::storeFirst;
using app::storeNext;

namespace {

constexpr int kFreeFieldBoxFirst = 106;
constexpr int kPlzEntry = 4, kOrtEntry = 6;
constexpr const char* kWordSeparator = ";";
// Filter texts and separators are read with at most this many characters.
constexpr int kFilterTextMax = 80;
constexpr int kSeparatorTextMax = 1;

ExportJob jobFromControls(platform::Dialog& dialog, ExportKind kind) {
  ExportJob job;
  job.kind = kind;
  job.steuersatz = dialog.getText(kExportSteuersatz, static_cast<int>(kExportLineMax));
  for (int position = 0; position < kExportFieldCount; ++position)
    job.layout.ticked[position] = dialog.isChecked(kExportFields[position].box);
  job.layout.fieldSeparator = separatorOf(dialog.getText(kExportFieldSeparator, kSeparatorTextMax));
  job.layout.recordSeparator =
      separatorOf(dialog.getText(kExportRecordSeparator, kSeparatorTextMax));
  for (std::size_t r = 0; r < kFilterRows.size(); ++r) {
    job.filters[r].text = dialog.getText(kFilterRows[r].text, kFilterTextMax);
    const int relation = dialog.listCurrent(kFilterRows[r].relation);
    job.filters[r].relation =
        relation > 0 && relation < static_cast<int>(kFilterRelationNames.size())
            ? static_cast<FilterRelation>(relation)
            : FilterRelation::kEqual;
  }
  return job;
}

// The word processor's settings, left visible in the dialog: its header line, every box
// ticked, ";" between the fields and nothing after a record. The header names entries 4 and 6
// "Plz" and "Ort"; the table itself keeps its names, so nothing else ever shows them.
void setUpWordProcessorExport(platform::Dialog& dialog, const SettingsBlock& block) {
  SettingsBlock names = block;
  setFieldName(names, kPlzEntry, "Plz");
  setFieldName(names, kOrtEntry, "Ort");
  dialog.setText(kExportSteuersatz, wordProcessorHeader(names));
  for (const ExportField& field : kExportFields) dialog.setChecked(field.box, true);
  dialog.setText(kExportFieldSeparator, kWordSeparator);
  dialog.setText(kExportRecordSeparator, "");
}

// Writes every record of the selected index that the job takes, from the first on, reading
// each into the record buffer. False when a write failed, or when a record could not be read
// and the walk ended before the end of the index (the file then lacks the records after it).
bool writeRecords(MainForm& form, ExportSink& sink, const ExportJob& job, platform::BusyRun& busy) {
  AddressRecord& record = form.record;
  if (storeFirst(form.storeHandle, record) != 1) return true;
  const int32_t total = btCount(form.storeHandle);
  for (int32_t walked = 1; btStatus() != kStatusPastEnd; ++walked) {
    // The spreadsheet hands on every name in its own letters; adressen.txt keeps the record's.
    std::optional<unitext::AddressText> text;
    if (job.kind == ExportKind::kSpreadsheet)
      text = unitext::currentRecordText(form.storeHandle, record);
    if (!writeExportRecord(sink, job, record, text ? &*text : nullptr)) return false;
    if (busy.due()) {
      busy.progress(walked, total);
      busy.pump();
    }
    // A step that does not move (a record that cannot be read) ends the walk.
    const int32_t before = btRecNum(form.storeHandle, nullptr);
    storeNext(form.storeHandle, record);
    if (btStatus() != kStatusPastEnd && btRecNum(form.storeHandle, nullptr) == before) return false;
  }
  return true;
}

// The control list shows the spreadsheet file's UTF-8 in the code page of the screen texts.
std::string shownLine(ExportKind kind, std::string line) {
  if (kind != ExportKind::kSpreadsheet) return line;
  return unitext::renderCp1252(exchange::withoutBom(line));
}

// The file's lines into the control list, a part at a time, so that the window repaints.
void showControlList(platform::Dialog& dialog, const std::string& path, ExportKind kind) {
  constexpr std::size_t kLinesAtOnce = 256;
  std::vector<std::string> lines = readControlList(path);
  platform::BusyRun busy(&dialog);
  for (std::string& line : lines) line = shownLine(kind, std::move(line));
  for (std::size_t at = 0; at < lines.size(); at += kLinesAtOnce) {
    const std::size_t n = std::min(kLinesAtOnce, lines.size() - at);
    dialog.listAddAll(kExportControlList, std::span(lines).subspan(at, n));
    if (busy.due()) {
      busy.progress(static_cast<int64_t>(at + n), static_cast<int64_t>(lines.size()));
      busy.pump();
    }
  }
}

// Where the export goes: the form-letter exports' fixed file, or the file the user chooses for
// the spreadsheet (nothing when the user cancelled).
std::optional<std::string> targetOf(platform::Dialog& dialog, ExportKind kind) {
  if (kind != ExportKind::kSpreadsheet) return std::string(exportFileNameOf(kind));
  const std::optional<platform::ChosenFile> chosen =
      platform::saveFileDialog(&dialog, spreadsheetSaveRequest());
  if (!chosen || chosen->path.empty()) return std::nullopt;
  return chosen->path;
}

void runExport(MainForm& form, platform::Dialog& dialog, ExportKind kind) {
  const std::optional<std::string> target = targetOf(dialog, kind);
  if (!target) return;
  const std::string& path = *target;
  dialog.listClear(kExportControlList);
  bool written = false;
  {
    FileSink sink(path);
    if (!sink.isOpen()) {
      // A link or a special file under the export's name is left alone, and the user is told.
      if (sink.refused())
        platform::messageBox(
            kind == ExportKind::kSpreadsheet ? kSpreadsheetRefusedText : kExportRefusedText,
            platform::kMbOk | platform::kMbIconExclamation);
      return;
    }
    if (kind == ExportKind::kWordProcessor) setUpWordProcessorExport(dialog, form.settings.block);
    ExportJob job = jobFromControls(dialog, kind);
    if (kind == ExportKind::kSpreadsheet)
      job.steuersatz = exchange::spreadsheetHeader(exchange::fieldLabelsOf(form.settings.block));
    platform::BusyRun busy(&dialog);
    BufferedSink buffered(sink);
    written = writeExportHeader(buffered, job) && writeRecords(form, buffered, job, busy);
    written = buffered.flush() && written;
    written = sink.close() && written;
  }
  if (!written)
    platform::messageBox(
        kind == ExportKind::kSpreadsheet ? kSpreadsheetWriteFailedText : kExportWriteFailedText,
        platform::kMbOk | platform::kMbIconExclamation);
  showControlList(dialog, path, kind);
  if (written)
    platform::tellSavedFile(
        kind == ExportKind::kSpreadsheet ? kSpreadsheetWrittenText : kExportWrittenText, path);
}

void initialise(MainForm& form, platform::Dialog& dialog) {
  for (const FilterRowControls& row : kFilterRows) {
    for (std::string_view name : kFilterRelationNames) dialog.listAdd(row.relation, name);
    dialog.listSetCurrent(row.relation, 0);
  }
  for (int k = 0; k < kFreeFieldCount; ++k)
    dialog.setText(kFreeFieldBoxFirst + k, fieldName(form.settings.block, kFirstFreeField + k));
}

}  // namespace

platform::OpenFileRequest spreadsheetSaveRequest() {
  platform::OpenFileRequest request;
  request.title = kSpreadsheetSaveTitle;
  request.filters = {{"Tabelle (*.csv)", "*.csv"}, {"Alle Dateien (*.*)", "*.*"}};
  request.defaultSuffix = "csv";
  request.initialName = std::string(exchange::kSpreadsheetFileName);
  request.mustExist = false;
  return request;
}

int STEUERDATEI(platform::Dialog& dialog, const platform::Message& message, MainForm& form) {
  constexpr int kCancel = 2;
  switch (message.kind) {
    case platform::MessageKind::kInit:
      initialise(form, dialog);
      return 1;
    case platform::MessageKind::kSysClose:
      dialog.postCommand(kCancel);
      return 1;
    case platform::MessageKind::kCommand:
      if (message.id == kExportSelfDefined) {
        runExport(form, dialog, ExportKind::kSelfDefined);
      } else if (message.id == kExportWordProcessor) {
        runExport(form, dialog, ExportKind::kWordProcessor);
      } else if (message.id == kExportSpreadsheet) {
        runExport(form, dialog, ExportKind::kSpreadsheet);
      } else if (message.id == kExportClose || message.id == kCancel) {
        // What is in memory and not stored yet gives way to the stored settings.
        readSettings();
        dialog.end(1);
      } else if (message.id == kExportHelp) {
        platform::winHelp(&dialog, platform::kHelpContext, kExportHelpContext);
      }
      return 0;
    default:
      return 0;
  }
}

void runExportDialog(MainForm& form) {
  runModalOn("STEUERDATEI", form.dialog.get(), STEUERDATEI, form);
}

}  // namespace venra::lists
