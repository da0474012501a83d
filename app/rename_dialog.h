#pragma once
// The renaming dialog "UMBENENNEN": shows the field-name table and lets the user rename the nine
// free fields. On save the new names go into the settings block in memory and on disk.

#include "app/settings_block.h"
#include "platform/dialog.h"

namespace venra::app {

inline constexpr int kOldNameFirstId = 99;   // row i shows entry i in 99 + i (disabled)
inline constexpr int kNewNameFirstId = 199;  // and in 199 + i (enabled for the free fields)
inline constexpr int kRenameRows = 16;       // entry 16 has no row

// The dialog procedure, on the program's settings.
int UMBENENNEN(platform::Dialog& dialog, const platform::Message& message,
               ProgramSettings& settings);

// Runs the dialog modally over owner; true when the names were saved.
bool runRenameDialog(platform::Dialog* owner, ProgramSettings& settings);

}  // namespace venra::app
