#pragma once
// The copy-selection dialog (template "KOPIEREN", procedure SELEKTIEREN): which fields the copy
// command puts on the clipboard. On OK the choice goes into the working word and the settings.

#include "app/settings_block.h"
#include "platform/dialog.h"

namespace venra::app {

// The dialog procedure, on the program's settings.
int SELEKTIEREN(platform::Dialog& dialog, const platform::Message& message,
                ProgramSettings& settings);

// Runs the dialog modally over owner; true when the choice was taken.
bool runCopySelectionDialog(platform::Dialog* owner, ProgramSettings& settings);

}  // namespace venra::app
