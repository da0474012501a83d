/*
 * Shows the first sixteen field names twice, as old and new, and on save puts the new column into
 * the settings block and then writes the block to its file.
 */
#include "app/rename_dialog.h"

#include "app/modal_dialog.h"

namespace venra::app {
namespace {
constexpr int kSave = 250;
// One byte of the 30 stays free for the terminator.
constexpr int kNameChars = kFieldNameSize - 1;
}  // namespace

int UMBENENNEN(platform::Dialog& dialog, const platform::Message& message,
               ProgramSettings& settings) {
  if (closeOrHelp(dialog, message)) return 0;
  if (message.kind == platform::MessageKind::kInit) {
    // Row 0 uses controls 99 and 199, row 15 uses 114 and 214.
    for (int i = 0; i < kRenameRows; ++i) {
      dialog.setTextLimit(kNewNameFirstId + i, kNameChars);
      dialog.setText(kOldNameFirstId + i, fieldName(settings.block, i));
      dialog.setText(kNewNameFirstId + i, fieldName(settings.block, i));
    }
    return 1;
  }
  if (message.kind == platform::MessageKind::kCommand && message.id == kSave) {
    // The fixed names sit in disabled fields, so they come back unchanged.
    for (int i = 0; i < kRenameRows; ++i)
      setFieldName(settings.block, i, dialog.getText(kNewNameFirstId + i, kNameChars));
    writeSettings(settings.block, settings.path);
    dialog.end(1);
  }
  return 0;
}

bool runRenameDialog(platform::Dialog* owner, ProgramSettings& settings) {
  return runModalOn("UMBENENNEN", owner, UMBENENNEN, settings) == 1;
}

}  // namespace venra::app
