#pragma once
// The dialog "SYNCHRONISIEREN" (menu "Datei", "Synchronisieren …"): server address, user name,
// password, the matchcode of server contacts without categories, "Jetzt abgleichen", and the
// time and result of the last run. The run shows a progress window with a Cancel button; the
// form stays responsive.

#include <string>

#include "app/settings_block.h"
#include "platform/dialog.h"

namespace venra::app {
struct MainForm;
}

namespace venra::sync {

// Control ids of the template.
inline constexpr int kAddressControl = 1001;
inline constexpr int kUserControl = 1002;
inline constexpr int kPasswordControl = 1003;
inline constexpr int kSyncNow = 1004;
inline constexpr int kLastRunControl = 1005;
inline constexpr int kLastResultControl = 1006;
inline constexpr int kPasswordHintControl = 1007;
inline constexpr int kMatchcodeControl = 1008;

struct SyncDialogContext {
  int16_t handle = 0;             // the address database
  std::string settingsPath;       // the synchronisation's settings file
  app::SettingsBlock fieldNames;  // the settings block, whose field names the vCards use
};

int SYNCHRONISIEREN(platform::Dialog& dialog, const platform::Message& message,
                    SyncDialogContext& context);

// Command 94 of the main form.
void runSyncDialog(app::MainForm& form);
// Command 95: what the server's card of the shown address holds beyond the fields, to read.
void showServerExtras(app::MainForm& form);

}  // namespace venra::sync
