#include "printing/print_dialog.h"

#include <QPrintDialog>
#include <QPrintPreviewDialog>
#include <QPrinter>
#include <array>
#include <cmath>
#include <functional>

#include "app/main_form.h"
#include "app/modal_dialog.h"
#include "app/settings_block.h"
#include "platform/cp1252.h"
#include "platform/message_box.h"
#include "platform/open_file.h"
#include "platform/progress_window.h"
#include "printing/address_block.h"
#include "printing/envelopes.h"
#include "printing/print_render.h"
#include "printing/print_selection.h"
#include "printing/print_settings.h"
#include "unitext/text_store.h"

namespace venra::printing {

namespace {

using namespace print_ids;

constexpr int kTextChars = 200;
constexpr int kNumberChars = 12;
constexpr unsigned kError = platform::kMbOk | platform::kMbIconExclamation;
constexpr std::array<const char*, 7> kFixedTitles = {
    "Matchcode", "Nachname", "Vorname", "Geburtstag", "Stra\xc3\x9f" "e", "Plz", "Ort"};

std::string cp(std::string_view utf8) { return platform::utf8ToCp1252Lossy(utf8); }
std::string utf8(std::string_view bytes) { return platform::cp1252ToUtf8(bytes); }

struct OwnNumber {
  int id;
  double LabelTemplate::*member;
};
constexpr std::array<OwnNumber, 6> kOwnNumbers = {{
    {kOwnWidth, &LabelTemplate::labelWidth},
    {kOwnHeight, &LabelTemplate::labelHeight},
    {kOwnLeft, &LabelTemplate::leftMargin},
    {kOwnTop, &LabelTemplate::topMargin},
    {kOwnPitchX, &LabelTemplate::horizontalPitch},
    {kOwnPitchY, &LabelTemplate::verticalPitch},
}};

int ownSheetChoice() { return static_cast<int>(labelTemplates().size()); }

std::string decimal(double value) {
  char text[32];
  std::snprintf(text, sizeof text, "%.2f", value);
  std::string shown = text;
  while (shown.back() == '0') shown.pop_back();
  if (shown.back() == '.') shown.pop_back();
  for (char& c : shown)
    if (c == '.') c = ',';
  return shown;
}

// A number typed into a field (decimal comma or point); NaN when it is none.
double typedNumber(const platform::Dialog& dialog, int id) {
  return parsedNumber(dialog.getText(id, kNumberChars), std::nan(""));
}

void showSheet(platform::Dialog& dialog, const LabelTemplate& sheet, bool own) {
  dialog.setText(kOwnColumns, std::to_string(sheet.columns));
  dialog.setText(kOwnRows, std::to_string(sheet.rows));
  for (const OwnNumber& number : kOwnNumbers) {
    dialog.setText(number.id, decimal(sheet.*number.member));
  }
  for (int id = kOwnColumns; id <= kOwnPitchY; ++id) dialog.setEnabled(id, own);
}

LabelTemplate typedOwnSheet(const platform::Dialog& dialog) {
  LabelTemplate sheet{std::string(kOwnSheetName)};
  const double columns = typedNumber(dialog, kOwnColumns);
  const double rows = typedNumber(dialog, kOwnRows);
  sheet.columns = columns >= 1 && columns <= kMaxLabelColumns ? static_cast<int>(columns) : 0;
  sheet.rows = rows >= 1 && rows <= kMaxLabelRows ? static_cast<int>(rows) : 0;
  for (const OwnNumber& number : kOwnNumbers)
    sheet.*number.member = typedNumber(dialog, number.id);
  return sheet;
}

PrintKind chosenKind(const platform::Dialog& dialog) {
  if (dialog.isChecked(kList)) return PrintKind::kList;
  if (dialog.isChecked(kEnvelopes)) return PrintKind::kEnvelopes;
  return PrintKind::kLabels;
}

void showKind(platform::Dialog& dialog) {
  const PrintKind kind = chosenKind(dialog);
  dialog.setEnabled(kColumnsBox, kind == PrintKind::kList);
  dialog.setEnabled(kLabelsBox, kind == PrintKind::kLabels);
  dialog.setEnabled(kEnvelopeBox, kind == PrintKind::kEnvelopes);
  if (kind == PrintKind::kLabels) {
    const int choice = dialog.listCurrent(kSheet);
    showSheet(dialog, choice < ownSheetChoice() ? labelTemplates()[choice]
                                                : typedOwnSheet(dialog),
              choice >= ownSheetChoice());
  }
}

void showScope(platform::Dialog& dialog) {
  const bool filtered = dialog.isChecked(kFiltered);
  for (std::size_t r = 0; r < lists::kFilterRows.size(); ++r) {
    dialog.setEnabled(kFirstFilterText + static_cast<int>(r), filtered);
    dialog.setEnabled(kFirstFilterRelation + static_cast<int>(r), filtered);
  }
}

void initialise(platform::Dialog& dialog, const PrintContext& context) {
  const PrintSettings settings = printSettingsFrom(readKeyValues(context.settingsPath));
  const bool shownAddress = !addressBlock(context.shownText).empty();
  dialog.setChecked(shownAddress ? kShown : kFiltered, true);
  dialog.setEnabled(kShown, shownAddress);
  dialog.setEnabled(kGroup, shownAddress);
  for (std::size_t r = 0; r < lists::kFilterRows.size(); ++r) {
    const int id = kFirstFilterRelation + static_cast<int>(r);
    for (std::string_view name : lists::kFilterRelationNames) dialog.listAdd(id, name);
    dialog.listSetCurrent(id, 0);
  }
  dialog.setChecked(kLabels, true);
  for (int field = 0; field < app::kAddressFieldCount; ++field) {
    dialog.setText(kFirstColumn + field, cp(columnTitle(context.fieldNames, field)));
    dialog.setChecked(kFirstColumn + field, (settings.listColumns >> field) & 1u);
  }
  for (const LabelTemplate& sheet : labelTemplates()) dialog.listAdd(kSheet, cp(sheet.name));
  dialog.listAdd(kSheet, cp(settings.ownSheet.name));
  dialog.listSetCurrent(kSheet, settings.sheetChoice);
  dialog.setText(kFirstLabel, "1");
  showSheet(dialog, settings.ownSheet, true);
  for (const EnvelopeFormat& format : kEnvelopeFormats) dialog.listAdd(kEnvelope, cp(format.name));
  dialog.listSetCurrent(kEnvelope, settings.envelopeChoice);
  dialog.setText(kSender, cp(settings.sender));
  showScope(dialog);
  showKind(dialog);
}

// The settings as the dialog shows them, kept for the next run.
void keepSettings(const platform::Dialog& dialog, const PrintContext& context) {
  PrintSettings settings = printSettingsFrom(readKeyValues(context.settingsPath));
  settings.sheetChoice = std::max(0, dialog.listCurrent(kSheet));
  const LabelTemplate own = typedOwnSheet(dialog);
  if (settings.sheetChoice == ownSheetChoice() && templateProblem(own).empty())
    settings.ownSheet = own;
  settings.envelopeChoice = std::max(0, dialog.listCurrent(kEnvelope));
  settings.sender = utf8(dialog.getText(kSender, kTextChars));
  settings.listColumns = 0;
  for (int field = 0; field < app::kAddressFieldCount; ++field)
    if (dialog.isChecked(kFirstColumn + field)) settings.listColumns |= 1u << field;
  writeKeyValues(keyValuesOf(settings), context.settingsPath);
}

// The job the dialog describes, its addresses read; false (after telling the user why) when
// there is nothing to print or a value is wrong.
bool buildJob(platform::Dialog& dialog, const PrintContext& context, PrintJob& job) {
  job.kind = chosenKind(dialog);
  if (job.kind == PrintKind::kLabels) {
    const int choice = dialog.listCurrent(kSheet);
    job.sheet = choice >= 0 && choice < ownSheetChoice() ? labelTemplates()[choice]
                                                          : typedOwnSheet(dialog);
    if (const std::string problem = templateProblem(job.sheet); !problem.empty()) {
      platform::messageBox(cp(problem), kError);
      dialog.setFocus(kOwnColumns);
      return false;
    }
    const double first = typedNumber(dialog, kFirstLabel);
    if (!(first >= 1 && first <= labelsPerSheet(job.sheet)) || first != std::floor(first)) {
      platform::messageBox(kFirstLabelText + std::to_string(labelsPerSheet(job.sheet)) + ".",
                           kError);
      dialog.setFocus(kFirstLabel);
      return false;
    }
    job.firstLabel = static_cast<int>(first) - 1;
  } else if (job.kind == PrintKind::kEnvelopes) {
    job.envelope = std::max(0, dialog.listCurrent(kEnvelope));
    job.sender = printing::trimmed(utf8(dialog.getText(kSender, kTextChars)));
  } else {
    for (int field = 0; field < app::kAddressFieldCount; ++field)
      if (dialog.isChecked(kFirstColumn + field))
        job.columns.push_back({field, columnTitle(context.fieldNames, field)});
    job.title = "Adressen";
  }

  SelectionRequest request;
  request.scope = dialog.isChecked(kShown)   ? PrintScope::kShown
                  : dialog.isChecked(kGroup) ? PrintScope::kGroup
                                             : PrintScope::kFiltered;
  request.index = context.index;
  request.shown = context.shown;
  request.shownText = context.shownText;
  for (std::size_t r = 0; r < lists::kFilterRows.size(); ++r) {
    request.filters[r].text = dialog.getText(kFirstFilterText + static_cast<int>(r), 40);
    request.filters[r].relation = static_cast<lists::FilterRelation>(
        std::max(0, dialog.listCurrent(kFirstFilterRelation + static_cast<int>(r))));
  }
  bool cancelled = false;
  {
    platform::ProgressWindow progress(&dialog, "Drucken", [&cancelled] { cancelled = true; });
    const bool read = selectRecords(context.handle, request, job.records, [&](std::size_t n) {
      progress.show("Adressen werden gelesen", static_cast<int>(n), 0);
      return !cancelled;
    });
    if (!read) return false;
  }
  if (job.records.empty()) {
    platform::messageBox(kNoAddressText, kError);
    return false;
  }
  return true;
}

// Runs paint (renderJob or writePdf) under a progress window, which is gone again when this
// returns; false when cancelled (then cancelled is set) or failed.
bool paintWithProgress(platform::Dialog& dialog, bool& cancelled,
                       const std::function<bool(const PageProgress&)>& paint) {
  platform::ProgressWindow progress(&dialog, "Drucken", [&cancelled] { cancelled = true; });
  return paint([&](int done, int total) {
    progress.show("Adressen werden gedruckt", done, total);
    return !cancelled;
  });
}

void preview(platform::Dialog& dialog, const PrintJob& job) {
  QPrinter printer(QPrinter::HighResolution);
  preparePrinter(printer, job);
  QPrintPreviewDialog window(&printer, dialog.widget());
  window.setWindowTitle(QStringLiteral("Druckvorschau"));
  QObject::connect(&window, &QPrintPreviewDialog::paintRequested, &window,
                   [&job](QPrinter* target) { renderJob(*target, job); });
  window.exec();
}

void printOnPrinter(platform::Dialog& dialog, const PrintJob& job) {
  QPrinter printer(QPrinter::HighResolution);
  preparePrinter(printer, job);
  QPrintDialog choice(&printer, dialog.widget());
  choice.setWindowTitle(QStringLiteral("Drucken"));
  if (choice.exec() != QDialog::Accepted) return;
  preparePrinter(printer, job);  // the printer's own margins would move every label
  bool cancelled = false;
  paintWithProgress(dialog, cancelled,
                    [&](const PageProgress& progress) { return renderJob(printer, job, progress); });
}

void saveAsPdf(platform::Dialog& dialog, const PrintJob& job) {
  platform::OpenFileRequest request;
  request.title = kPdfTitle;
  request.filters = {{"PDF-Datei (*.pdf)", "*.pdf"}};
  request.defaultSuffix = "pdf";
  request.mustExist = false;
  const auto chosen = platform::saveFileDialog(&dialog, request);
  if (!chosen) return;
  const QString path = QString::fromLocal8Bit(chosen->path.c_str());
  bool cancelled = false;
  const bool written = paintWithProgress(
      dialog, cancelled, [&](const PageProgress& progress) { return writePdf(path, job, progress); });
  if (!written && !cancelled) platform::messageBox(kPdfFailedText, kError);
}

void output(platform::Dialog& dialog, PrintContext& context, int command) {
  PrintJob job;
  if (!buildJob(dialog, context, job)) return;
  keepSettings(dialog, context);
  if (command == kPreview) preview(dialog, job);
  if (command == kPrint) printOnPrinter(dialog, job);
  if (command == kPdf) saveAsPdf(dialog, job);
}

}  // namespace

std::string columnTitle(const app::SettingsBlock& names, int field) {
  if (field < static_cast<int>(kFixedTitles.size())) return kFixedTitles[field];
  if (field == kAnredeField) return "Anrede";
  return utf8(app::fieldName(names, app::kAddressFields[field].labelEntry));
}

int DRUCKEN(platform::Dialog& dialog, const platform::Message& message, PrintContext& context) {
  if (message.kind == platform::MessageKind::kCommand && message.id == app::dialog_ids::kHelp) {
    platform::winHelp(&dialog, platform::kHelpContext, kPrintHelpContext);
    return 0;
  }
  if (app::closeOrHelp(dialog, message)) return 0;
  if (message.kind == platform::MessageKind::kInit) {
    initialise(dialog, context);
    return 1;
  }
  if (message.kind != platform::MessageKind::kCommand) return 0;
  switch (message.id) {
    case kShown:
    case kGroup:
    case kFiltered: showScope(dialog); break;
    case kList:
    case kLabels:
    case kEnvelopes: showKind(dialog); break;
    case kSheet:
      if (message.code == platform::notify::kSelChange) showKind(dialog);
      break;
    case kPreview:
    case kPrint:
    case kPdf: output(dialog, context, message.id); break;
    default: break;
  }
  return 0;
}

void runPrintDialog(app::MainForm& form) {
  PrintContext context;
  context.handle = form.storeHandle;
  context.index = std::max(0, form.currentIndex);
  app::readForm(form);  // what the form shows, saved or not
  context.shown = form.record;
  context.shownText =
      unitext::recordText(form.storeHandle, btRecNum(form.storeHandle, nullptr), form.record);
  context.fieldNames = form.settings.block;
  context.settingsPath = app::ownSettingsPathFor(form.settings.path, kPrintSettingsExtension);
  app::runModalOn("DRUCKEN", form.dialog.get(), DRUCKEN, context);
}

}  // namespace venra::printing
