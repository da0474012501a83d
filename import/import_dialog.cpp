#include "import/import_dialog.h"

#include <string_view>

#include "app/main_form.h"
#include "app/modal_dialog.h"
#include "app/store.h"
#include "engine/bt_durability.h"
#include "import/definieren_dialog.h"
#include "import/import_file.h"
#include "platform/cp1252.h"
#include "platform/cursor.h"
#include "platform/help.h"
#include "platform/message_box.h"

namespace venra::import {

using app::AddressRecord;
using app::fieldName;
using app::kAddressFieldCount;
using app::kFirstFreeField;
using app::kFreeFieldCount;
using app::runModalOn;
using app::storeAdd;

namespace {

using namespace import_dialog;

// Each line is synced without fsync; the end of a run is power-safe again, as the saves are.
constexpr int16_t kDurabilityPerLine = kDurabilityProcessSafe;

// The shown name of a file: what follows the last "/", in the code page of the screen texts.
std::string bareName(const std::string& path) {
  const std::size_t slash = path.rfind('/');
  return platform::utf8ToCp1252Lossy(slash == std::string::npos ? path : path.substr(slash + 1));
}

void initialise(platform::Dialog& dialog, ImportState& state) {
  state.mapping = ImportMapping{};
  state.fieldCount = 0;
  state.importFileName.clear();
  for (int n = 0; n < kFreeFieldCount; ++n) {
    dialog.setText(kFirstFreeLabel + n,
                   std::string(fieldName(*state.target.settings, kFirstFreeField + n)) + "=");
  }
}

// Command 245. The dialog is emptied first, so a cancelled choice leaves it empty.
void chooseFile(platform::Dialog& dialog, ImportState& state) {
  state.mapping = ImportMapping{};
  for (int id = kFirstTarget; id <= kLastTarget; ++id) dialog.setText(id, "");
  dialog.listClear(kColumnList);
  dialog.setText(kFieldCount, "");
  dialog.setText(kFileName, "");
  state.importFileName.clear();
  state.fieldCount = 0;

  std::optional<std::string> chosen = platform::openFileDialog(&dialog, importFileRequest());
  if (!chosen || chosen->empty()) return;
  state.importFileName = std::move(*chosen);
  dialog.setText(kFileName, bareName(state.importFileName));
  state.fieldCount = readImportNames(dialog, state.importFileName, kImportSeparator);
  if (state.fieldCount != 0) dialog.setText(kFieldCount, std::to_string(state.fieldCount));
}

// Command 94. Nothing happens without a chosen field, without a chosen column, or for a column
// after the 18th (it cannot be assigned).
void assignColumn(platform::Dialog& dialog, ImportState& state) {
  const int button = checkedTargetButton(dialog);
  const int column = dialog.listCurrent(kColumnList);
  if (button == 0 || column < 0 || column >= kImportColumns) return;
  const int target = button - kFirstTarget;
  dialog.setText(button, dialog.listItemText(kColumnList, column));
  state.mapping.columns[column] = static_cast<int16_t>(target);
}

// Command 251: the caption goes, and the first column assigned to the field loses its target.
void removeAssignment(platform::Dialog& dialog, ImportState& state) {
  const int button = checkedTargetButton(dialog);
  if (button == 0) return;
  dialog.setText(button, "");
  for (int16_t& target : state.mapping.columns) {
    if (target == button - kFirstTarget) {
      target = kNoTarget;
      break;
    }
  }
}

void checkTarget(platform::Dialog& dialog, int clicked) {
  for (int id = kFirstTarget; id <= kLastTarget; ++id) dialog.setChecked(id, id == clicked);
}

void command(platform::Dialog& dialog, ImportState& state, int id) {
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
    case kStart: {
      platform::WaitCursor wait;
      if (state.mapping.anyColumnAssigned())
        importRun(dialog, state, state.importFileName, kImportSeparator, state.fieldCount);
      break;
    }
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
                     {"Alle Dateien (*.*)", "*.*"}};
  request.filterIndex = 0;
  request.defaultSuffix = "txt";
  request.mustExist = true;
  return request;
}

std::size_t readImportNames(platform::Dialog& dialog, const std::string& fileName, char separator) {
  ImportFile file(fileName);
  if (!file.isOpen()) return 0;
  const ColumnNames columns = readColumnNames(file, separator);
  for (const std::string& name : columns.names) dialog.listAdd(kColumnList, name);
  return columns.count;
}

std::size_t importRun(platform::Dialog& dialog, const ImportState& state,
                      const std::string& fileName, char separator, std::size_t fieldCount) {
  ImportFile file(fileName);
  if (!file.isOpen()) return 0;
  ImportMapping mapping = state.mapping;
  for (int target = 0; target < kAddressFieldCount; ++target)
    mapping.presets[target] = dialog.getText(kFirstTarget + target, kImportValueChars);

  // Every line is committed as it is added, without waiting for the disk; the last one makes
  // the whole run durable at once.
  const int16_t handle = state.target.storeHandle;
  btDurability(handle, kDurabilityPerLine);
  ImportRunHooks hooks;
  hooks.abortOnMismatch = [] {
    return platform::messageBox(kFieldCountMismatchText,
                                platform::kMbYesNo | platform::kMbIconQuestion) == platform::kIdYes;
  };
  hooks.add = [handle](const AddressRecord& record, bool lastLine) {
    if (lastLine) btDurability(handle, kDurabilityPowerSafe);
    storeAdd(handle, record);
  };
  hooks.counted = [&dialog](int64_t added) {
    dialog.setText(kRecordsAdded, std::to_string(added));
  };
  ImportTextReader reader(file, separator);
  const std::size_t values = importLines(reader, mapping, fieldCount, *state.target.record, hooks);
  btDurability(handle, kDurabilityPowerSafe);
  return values;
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
      command(dialog, state, message.id);
      return 0;
    default:
      return 0;
  }
}

int runImportDialog(platform::Dialog* owner, const ImportTarget& target) {
  ImportState state;
  state.target = target;
  return runModalOn("IMPORT", owner, IMPORT, state);
}

void openImportDialog(MainForm& form) {
  runImportDialog(form.dialog.get(), {form.storeHandle, &form.record, &form.settings.block});
}

}  // namespace venra::import
