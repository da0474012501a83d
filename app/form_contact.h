#pragma once
// The free fields named for an e-mail address, a web address or a phone number open their value
// with the desktop's program for it: from the field's context menu, or a double click with Ctrl.

#include "app/main_form.h"

namespace venra::app {

inline constexpr const char* kNoOpenerText =
    "Es konnte kein Programm zum \xd6" "ffnen gestartet werden (xdg-open).";

// Gives each free field the context menu entry its name offers (none for other names); again
// whenever the field names change.
void setContactActions(MainForm& form, platform::Dialog& dialog);

// The action of a free field (its context menu entry or a double click with Ctrl); false when
// the message is no such request.
bool contactCommand(MainForm& form, int id, int notification);

}  // namespace venra::app
