#include "import/import_dialog.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <string_view>

#include "app/main_form.h"
#include "app/modal_dialog.h"
#include "app/store.h"
#include "exchange/already_there.h"
#include "exchange/rename_offer.h"
#include "exchange/vcard.h"
#include "import/definieren_dialog.h"
#include "import/import_file.h"
#include "import/known_columns.h"
#include "platform/busy_run.h"
#include "platform/cp1252.h"
#include "platform/help.h"
#include "platform/message_box.h"

namespace venra::import {

using app::AddressRecord;
using app::fieldName;
using app::kAddressFieldCount;
using app::kFirstFreeField;
using app::kFreeFieldCount;
using app::runModalOn;
using app::storeAddSilently;
using app::storeCommitSilently;

namespace {

using namespace import_dialog;

// A first line with this many names of a known export or of our fields is a header line whose
// columns are assigned at once.
constexpr std::size_t kKnownHeaderNames = 2;

// The shown name of a file: what follows the last "/", in the code page of the screen texts.
std::string bareName(const std::string& path) {
  const std::size_t slash = path.rfind('/');
  return platform::utf8ToCp1252Lossy(slash == std::string::npos ? path : path.substr(slash + 1));
}

constexpr std::array<std::string_view, 3> kCharsetChoices = {"automatisch", "UTF-8",
                                                             "Windows-1252"};
constexpr std::array<std::string_view, 4> kSeparatorChoices = {"automatisch", "Semikolon (;)",
                                                               "Tabulator", "Komma (,)"};

std::string_view charsetName(Charset charset) {
  return kCharsetChoices[charset == Charset::kUtf8 ? 1 : 2];
}
// The separator in use, as text 243 names it.
constexpr std::array<std::string_view, 3> kSeparatorNames = {"Semikolon", "Tabulator", "Komma"};
std::string_view separatorName(char separator) {
  return kSeparatorNames[separator == '\t' ? 1 : separator == ',' ? 2 : 0];
}

// The list entries must keep the order of CharsetChoice and SeparatorChoice, because changeFormat
// casts the list index straight to these enums.
void initialise(platform::Dialog& dialog, ImportState& state) {
  for (std::string_view item : kCharsetChoices) dialog.listAdd(kCharsetChoice, item);
  for (std::string_view item : kSeparatorChoices) dialog.listAdd(kSeparatorChoice, item);
  dialog.listSetCurrent(kCharsetChoice, 0);
  dialog.listSetCurrent(kSeparatorChoice, 0);
  state.choice = ImportFormatChoice{};
  state.mapping = ImportMapping{};
  state.fieldCount = 0;
  state.importFileName.clear();
  for (int n = 0; n < kFreeFieldCount; ++n) {
    dialog.setText(kFirstFreeLabel + n,
                   std::string(fieldName(*state.target.settings, kFirstFreeField + n)) + "=");
  }
}

// The assignments, the column list and the field count go; the file stays.
void emptyColumns(platform::Dialog& dialog, ImportState& state) {
  state.mapping = ImportMapping{};
  // The captions must go with the mapping, as importRun would otherwise take the old texts as
  // presets.
  for (int id = kFirstTarget; id <= kLastTarget; ++id) dialog.setText(id, "");
  dialog.listClear(kColumnList);
  dialog.setText(kFieldCount, "");
  dialog.setText(kCharsetShown, "");
  dialog.setText(kSeparatorShown, "");
  state.fieldCount = 0;
}

void showFieldCount(platform::Dialog& dialog, const ImportState& state) {
  if (state.fieldCount != 0) dialog.setText(kFieldCount, std::to_string(state.fieldCount));
}

// Another character set or separator: the file's columns are read anew.
void changeFormat(platform::Dialog& dialog, ImportState& state) {
  const int charset = dialog.listCurrent(kCharsetChoice);
  const int separator = dialog.listCurrent(kSeparatorChoice);
  state.choice.charset =
      charset > 0 ? static_cast<CharsetChoice>(charset) : CharsetChoice::kAutomatic;
  state.choice.separator =
      separator > 0 ? static_cast<SeparatorChoice>(separator) : SeparatorChoice::kAutomatic;
  emptyColumns(dialog, state);
  // After a cancelled file choice the name is empty, so the new format choice is just kept for the
  // next file.
  if (state.importFileName.empty()) return;
  state.fieldCount = readImportNames(dialog, state);
  showFieldCount(dialog, state);
}

// Command 245. The dialog is emptied first, so a cancelled choice leaves it empty.
void chooseFile(platform::Dialog& dialog, ImportState& state) {
  emptyColumns(dialog, state);
  dialog.setText(kFileName, "");
  state.importFileName.clear();

  std::optional<std::string> chosen = platform::openFileDialog(&dialog, importFileRequest());
  if (!chosen || chosen->empty()) return;
  state.importFileName = std::move(*chosen);
  dialog.setText(kFileName, bareName(state.importFileName));
  state.fieldCount = readImportNames(dialog, state);
  showFieldCount(dialog, state);
}

// The note's caption: the names of the columns it receives.
void showNoteColumns(platform::Dialog& dialog, const ImportState& state) {
  std::string names;
  for (std::size_t column = 0; column < static_cast<std::size_t>(dialog.listCount(kColumnList));
       ++column) {
    if (state.mapping.targetOf(column) != kNoteTarget) continue;
    if (!names.empty()) names += ", ";
    names += dialog.listItemText(kColumnList, static_cast<int>(column));
  }
  dialog.setText(kNoteButton, names);
}

void assignTo(platform::Dialog& dialog, ImportState& state, std::size_t column, int16_t target,
              std::string noteName) {
  state.mapping.assign(column, target);
  if (state.mapping.noteNames.size() <= column) state.mapping.noteNames.resize(column + 1);
  state.mapping.noteNames[column] = std::move(noteName);
  if (target == kNoteTarget) {
    showNoteColumns(dialog, state);
  } else {
    dialog.setText(kFirstTarget + target,
                   dialog.listItemText(kColumnList, static_cast<int>(column)));
  }
}

// A number column assigned by hand goes where the user said, whatever its type column says.
void forgetPhoneType(ImportState& state, std::size_t column) {
  std::erase_if(state.mapping.typedPhones,
                [column](const ImportMapping::TypedPhone& p) { return p.valueColumn == column; });
}

// Command 94. Nothing happens without a chosen field or without a chosen column. A column
// given to the note goes there under its name.
void assignColumn(platform::Dialog& dialog, ImportState& state) {
  const int button = checkedTargetButton(dialog);
  const int column = dialog.listCurrent(kColumnList);
  if (button == 0 || column < 0) return;
  const auto target = static_cast<int16_t>(button - kFirstTarget);
  if (target == app::kBirthdayField) state.mapping.birthdayParts = {};
  forgetPhoneType(state, static_cast<std::size_t>(column));  // the user's choice holds
  const bool wasNote = state.mapping.targetOf(static_cast<std::size_t>(column)) == kNoteTarget;
  assignTo(dialog, state, static_cast<std::size_t>(column), target,
           target == kNoteTarget ? dialog.listItemText(kColumnList, column) : std::string());
  if (wasNote) showNoteColumns(dialog, state);
}

// Command 251: the caption goes, and the first column assigned to the field loses its target.
void removeAssignment(platform::Dialog& dialog, ImportState& state) {
  const int button = checkedTargetButton(dialog);
  if (button == 0) return;
  dialog.setText(button, "");
  const auto target = static_cast<int16_t>(button - kFirstTarget);
  if (const std::optional<std::size_t> column = state.mapping.firstColumnOf(target))
    state.mapping.assign(*column, kNoTarget);
  if (target == app::kBirthdayField) state.mapping.birthdayParts = {};
  if (target == kNoteTarget) showNoteColumns(dialog, state);
}

// The columns of a known export's header line go to their fields.
void assignKnownColumns(platform::Dialog& dialog, ImportState& state,
                        const std::vector<std::string>& names) {
  const AutoMapping known = autoAssign(names, exchange::fieldLabelsOf(*state.target.settings));
  for (const AutoAssignment& assignment : known.columns)
    assignTo(dialog, state, assignment.column, assignment.target, assignment.noteName);
  state.mapping.birthdayParts = {known.birthday.day, known.birthday.month, known.birthday.year};
  for (const auto& [label, value] : known.typedPhones)
    state.mapping.typedPhones.push_back({label, value});
  state.mapping.phoneTargets = known.phoneTargets;
  state.mapping.companyColumn = known.companyColumn;
  if (known.birthday.any()) {
    std::string caption;
    for (const std::optional<std::size_t>& part : state.mapping.birthdayParts) {
      if (!part) continue;
      if (!caption.empty()) caption += ".";
      caption += dialog.listItemText(kColumnList, static_cast<int>(*part));
    }
    dialog.setText(kFirstTarget + app::kBirthdayField, caption);
  }
}

// Values bound for the note for want of a field named E-Mail, Handy or Homepage: the user may
// have empty free fields renamed, and the first column of each such kind then goes there.
void offerFieldNamesFor(platform::Dialog& dialog, ImportState& state) {
  if (state.target.program == nullptr) return;
  std::vector<std::string> wanted;
  const std::size_t cell = static_cast<std::size_t>(PhoneType::kCell);
  const bool typedCells =
      !state.mapping.typedPhones.empty() && state.mapping.phoneTargets[cell] == kNoteTarget;
  for (std::string_view name :
       {exchange::kOfferedEmailName, exchange::kOfferedCellName, exchange::kOfferedUrlName}) {
    if (name == exchange::kOfferedCellName && typedCells) {
      wanted.emplace_back(name);
      continue;
    }
    for (std::size_t column = 0; column < state.mapping.noteNames.size(); ++column) {
      if (state.mapping.targetOf(column) == kNoteTarget &&
          state.mapping.noteNames[column] == name) {
        wanted.emplace_back(name);
        break;
      }
    }
  }
  for (const exchange::FieldRename& rename :
       exchange::offerFieldNames(*state.target.program, state.target.storeHandle, wanted)) {
    dialog.setText(kFirstLabel + rename.field, rename.name + "=");
    if (rename.name == exchange::kOfferedCellName && typedCells)
      state.mapping.phoneTargets[cell] = static_cast<int16_t>(rename.field);
    for (std::size_t column = 0; column < state.mapping.noteNames.size(); ++column) {
      if (state.mapping.targetOf(column) != kNoteTarget ||
          state.mapping.noteNames[column] != rename.name)
        continue;
      assignTo(dialog, state, column, static_cast<int16_t>(rename.field), {});
      break;
    }
  }
  showNoteColumns(dialog, state);
}

// Keeps the buttons exclusive by setting or clearing each one, so checkedTargetButton finds at
// most one.
void checkTarget(platform::Dialog& dialog, int clicked) {
  for (int id = kFirstTarget; id <= kLastTarget; ++id) dialog.setChecked(id, id == clicked);
}

void command(platform::Dialog& dialog, ImportState& state, int id, int notification) {
  if (id >= kFirstTarget && id <= kLastTarget) {
    checkTarget(dialog, id);
    return;
  }
  switch (id) {
    case kOpen:
      chooseFile(dialog, state);
      break;
    case kAssign:
      assignColumn(dialog, state);
      break;
    case kRemove:
      removeAssignment(dialog, state);
      break;
    case kDefine:
      runDefinitionDialog(dialog);
      break;
    case kStart:
      if (state.mapping.anyColumnAssigned()) {
        offerFieldNamesFor(dialog, state);
        importRun(dialog, state, state.importFileName, state.format.separator, state.fieldCount);
      }
      break;
    case kCharsetChoice:
    case kSeparatorChoice:
      if (notification == platform::notify::kSelChange) changeFormat(dialog, state);
      break;
    case kClose:
      dialog.end(1);
      break;
    case kHelp:
      platform::winHelp(&dialog, platform::kHelpContext, kHelpSection);
      break;
    default:  // Enter (1) and Escape (2) do nothing
      break;
  }
}

}  // namespace

platform::OpenFileRequest importFileRequest() {
  platform::OpenFileRequest request;
  request.title =
      "Importdatei \xf6"
      "ffnen";
  request.filters = {{"Import-Datei (*.txt)", "*.txt"},
                     {"ASCII-Datei (*.asc)", "*.asc"},
                     {"CSV-Datei (*.csv)", "*.csv"},
                     {"Alle Dateien (*.*)", "*.*"}};
  request.filterIndex = 0;
  request.defaultSuffix = "txt";
  request.mustExist = true;
  return request;
}

namespace {

// A FIFO, device or folder chosen as the import file is not read, and the user is told why.
void tellIfRefused(const ImportFile& file) {
  if (file.refused())
    platform::messageBox(kImportRefusedText, platform::kMbOk | platform::kMbIconExclamation);
}

}  // namespace

std::size_t readImportNames(platform::Dialog& dialog, ImportState& state) {
  dialog.setChecked(kNamesInFirstLine, false);
  ImportFile probe(state.importFileName);
  if (!probe.isOpen()) {
    tellIfRefused(probe);
    return 0;
  }
  const std::optional<std::string> bytes = readImportFileBytes(state.importFileName);
  if (!bytes) {
    platform::messageBox(kImportTooLargeText, platform::kMbOk | platform::kMbIconExclamation);
    return 0;
  }
  state.format = resolveImportFormat(*bytes, state.choice);
  dialog.setText(kCharsetShown, charsetName(state.format.charset));
  dialog.setText(kSeparatorShown, separatorName(state.format.separator));
  const FirstLines lines = readFirstLines(*bytes, state.format);
  for (const std::string& name : lines.columns.names) dialog.listAdd(kColumnList, name);
  const exchange::FieldLabels labels = exchange::fieldLabelsOf(*state.target.settings);
  const bool known = knownColumnNames(lines.columns.names, labels) >= kKnownHeaderNames;
  dialog.setChecked(kNamesInFirstLine, known || exchange::firstLineNamesColumns(
                                                    lines.columns.names, lines.second, labels));
  if (known) assignKnownColumns(dialog, state, lines.columns.names);
  return lines.columns.count;
}

namespace {

// The parts of a record that the mapping fills: a line equal to a record in all of them is
// there already.
exchange::RecordParts assignedParts(const ImportMapping& mapping) {
  exchange::RecordParts parts;
  if (!mapping.typedPhones.empty()) {
    for (int16_t target : mapping.phoneTargets) {
      if (target == kNoteTarget)
        parts.note = true;
      else if (target >= 0)
        parts.fields.set(static_cast<std::size_t>(target));
    }
  }
  for (std::size_t column = 0; column < kImportColumns + mapping.laterColumns.size(); ++column) {
    const int16_t target = mapping.targetOf(column);
    if (target == kNoteTarget)
      parts.note = true;
    else if (target != kNoTarget)
      parts.fields.set(static_cast<std::size_t>(target));
  }
  return parts;
}

void reportCounts(const ImportOutcome& outcome) {
  std::string text;
  char line[200];
  if (outcome.skipped > 0) {
    std::snprintf(line, sizeof line, kImportSkippedText, static_cast<long long>(outcome.skipped));
    text += line;
  }
  if (outcome.cutValues > 0) {
    std::snprintf(line, sizeof line, kImportCutText, static_cast<long long>(outcome.cutValues));
    if (!text.empty()) text += "\n";
    text += line;
  }
  if (!text.empty()) platform::messageBox(text, platform::kMbOk | platform::kMbIconInformation);
}

void reportStandIns(const CsvReader& reader) {
  if (reader.changedValues() == 0) return;
  char text[200];
  std::snprintf(text, sizeof text, kStandInsText, reader.changedValues(),
                reader.firstChangedLine());
  platform::messageBox(text, platform::kMbOk | platform::kMbIconInformation);
}

}  // namespace

std::size_t importRun(platform::Dialog& dialog, const ImportState& state,
                      const std::string& fileName, char separator, std::size_t fieldCount) {
  if (ImportFile probe(fileName); !probe.isOpen()) {
    tellIfRefused(probe);
    return 0;
  }
  const std::optional<std::string> bytes = readImportFileBytes(fileName);
  if (!bytes) return 0;
  ImportMapping mapping = state.mapping;
  for (int target = 0; target < kAddressFieldCount; ++target)
    mapping.presets[target] = dialog.getText(kFirstTarget + target, kImportValueChars);
  // A birthday from three columns has their names as its caption, never as its text.
  if (mapping.birthdayParts[0]) mapping.presets[app::kBirthdayField].clear();

  // The lines are committed, power-safe, each time the window repaints: a lost machine costs
  // at most the lines since, and the count shown is always durable.
  const int16_t handle = state.target.storeHandle;
  exchange::AlreadyThere known(assignedParts(mapping));
  known.addStore(handle, [](const AddressRecord&, int32_t) { return std::string(); });
  known.reserve(static_cast<std::size_t>(std::count(bytes->begin(), bytes->end(), '\n')));
  uint64_t lineDigest = 0;  // of the line asked about last, learnt once it is stored
  ImportOutcome outcome;
  int64_t handed = 0, committed = 0;
  // Every character of the file is kept: the text store holds what the record cannot.
  CsvValueReader reader(*bytes, CsvFormat{state.format.charset, separator, true});
  {
    platform::BusyRun busy(&dialog);
    busy.allowCancel();
    const auto commit = [&] {
      if (storeCommitSilently(handle) != 1) return false;
      committed = handed;
      return true;
    };
    ImportRunHooks hooks;
    hooks.abortOnMismatch = [] {
      return platform::messageBox(kFieldCountMismatchText,
                                  platform::kMbYesNo | platform::kMbIconQuestion) ==
             platform::kIdYes;
    };
    hooks.cancelled = [&busy] { return busy.cancelled(); };
    hooks.alreadyThere = [&](const AddressRecord& record) {
      lineDigest = known.digest(record);
      return known.hasDigest(lineDigest);
    };
    hooks.addText = [&](const AddressRecord& record, const unitext::AddressText& text, bool) {
      if (storeAddSilently(handle, record, text) != 1) return false;
      known.addDigest(lineDigest);
      ++handed;
      if (!busy.due()) return true;
      if (!commit()) return false;
      dialog.setText(kRecordsAdded, std::to_string(committed));
      busy.progress(static_cast<int64_t>(reader.csv().consumed()),
                    static_cast<int64_t>(bytes->size()));
      busy.pump();
      return true;
    };
    if (dialog.isChecked(kNamesInFirstLine)) {
      AddressRecord names{};
      readImportLine(reader, ImportMapping{}, fieldCount, names);
    }
    outcome = importLines(reader, mapping, fieldCount, *state.target.record, hooks);
    if (!outcome.storeFailed && !commit()) outcome.storeFailed = true;
  }
  if (handed > 0 || outcome.storeFailed) dialog.setText(kRecordsAdded, std::to_string(committed));
  if (outcome.storeFailed) {
    char text[160];
    std::snprintf(text, sizeof text, kImportAbortedFormat, static_cast<long long>(committed + 1),
                  static_cast<long long>(committed));
    platform::messageBox(text, platform::kMbOk | platform::kMbIconExclamation);
  }
  if (outcome.cancelled) {
    char text[160];
    std::snprintf(text, sizeof text, kImportCancelledFormat, static_cast<long long>(committed));
    platform::messageBox(text, platform::kMbOk | platform::kMbIconInformation);
  }
  reportCounts(outcome);
  reportStandIns(reader.csv());
  return outcome.lastValues;
}

int IMPORT(platform::Dialog& dialog, const platform::Message& message, ImportState& state) {
  switch (message.kind) {
    case platform::MessageKind::kInit:
      initialise(dialog, state);
      return 1;
    case platform::MessageKind::kSysClose:
      dialog.postCommand(kClose);
      return 1;
    case platform::MessageKind::kCommand:
      command(dialog, state, message.id, message.code);
      return 0;
    default:
      return 0;
  }
}

int runImportDialog(platform::Dialog* owner, const ImportTarget& target) {
  // The state lives for one modal run, so a reopened dialog starts without a file or assignments.
  ImportState state;
  state.target = target;
  return runModalOn("IMPORT", owner, IMPORT, state);
}

void openImportDialog(MainForm& form) {
  runImportDialog(form.dialog.get(),
                  {form.storeHandle, &form.record, &form.settings.block, &form.settings});
  app::setFieldLabels(form, 0, app::kLastFieldLabelEntry);  // the import may have renamed fields
}

}  // namespace venra::import
