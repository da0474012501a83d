/*
 * Fills and runs the modal Info dialog; a system close is posted as the OK command, so both ways
 * of closing end it in one place with result 1.
 */
#include "app/info_dialog.h"

#include "app/settings_block.h"

namespace venra::app {

namespace {
constexpr int kOk = 1;
constexpr const char* kDecorationIcon = "venra";
}  // namespace

int INFO(platform::Dialog& dialog, const platform::Message& message) {
  switch (message.kind) {
    case platform::MessageKind::kInit:
      dialog.setText(kInfoProductId, kInfoProductText);
      dialog.setText(kInfoVersionId, kInfoVersionText);
      dialog.setIcon(10, kDecorationIcon);
      // Runs at each opening, so the settings are read again every time the dialog appears.
      readSettings();
      return 1;
    case platform::MessageKind::kSysClose:
      dialog.postCommand(kOk);
      return 1;
    case platform::MessageKind::kCommand:
      if (message.id == kOk) dialog.end(kOk);
      return 0;
    default:
      return 0;
  }
}

void runInfoDialog(platform::Dialog* owner) { platform::Dialog::runModal("INFO", owner, INFO); }

}  // namespace venra::app
