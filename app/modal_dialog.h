#pragma once
// The small modal dialogs of the main form: a dialog procedure that works on one object of the
// program (the record buffer, the settings), run over its owner.

#include <array>
#include <cstddef>
#include <string_view>

#include "app/dialog_ids.h"
#include "platform/dialog.h"
#include "platform/help.h"

namespace venra::app {

// The help section of the note, renaming and copy-selection dialogs.
inline constexpr int kSmallDialogHelpContext = 102;

// What the small dialogs share: close (275), cancel (2) and the close box end the dialog with 0
// and change nothing; help (998) opens their section. True when the message was one of these.
inline bool closeOrHelp(platform::Dialog& dialog, const platform::Message& message) {
  using dialog_ids::kCancel, dialog_ids::kClose, dialog_ids::kHelp;
  const bool command = message.kind == platform::MessageKind::kCommand;
  if (message.kind == platform::MessageKind::kSysClose ||
      (command && (message.id == kClose || message.id == kCancel))) {
    dialog.end(0);
    return true;
  }
  if (command && message.id == kHelp) {
    platform::winHelp(&dialog, platform::kHelpContext, kSmallDialogHelpContext);
    return true;
  }
  return false;
}

template <typename T>
using ProcedureOn = int (*)(platform::Dialog&, const platform::Message&, T&);

// Runs the template's dialog modally over owner with the procedure on target; the result the
// procedure ended it with.
template <typename T>
int runModalOn(std::string_view templateName, platform::Dialog* owner, ProcedureOn<T> procedure,
               T& target) {
  return platform::Dialog::runModal(
      templateName, owner, [procedure, &target](platform::Dialog& d, const platform::Message& m) {
        return procedure(d, m, target);
      });
}

// One command of a window: its control id and what it does (given the notification code).
template <typename T>
struct WindowCommand {
  int id;
  void (*run)(platform::Dialog&, T&, int code);
};

// The procedure of a window that works on one object through a table of commands: the
// initialisation runs `init`, the close box posts "Zurück" (275), each command runs its entry.
template <typename T, std::size_t N>
int commandTableProcedure(platform::Dialog& dialog, const platform::Message& message, T& target,
                          void (*init)(platform::Dialog&, T&),
                          const std::array<WindowCommand<T>, N>& commands) {
  switch (message.kind) {
    case platform::MessageKind::kInit:
      init(dialog, target);
      return 0;
    case platform::MessageKind::kSysClose:
      dialog.postCommand(dialog_ids::kClose);
      return 1;
    case platform::MessageKind::kCommand:
      for (const WindowCommand<T>& command : commands)
        if (command.id == message.id) command.run(dialog, target, message.code);
      return 0;
    default:
      return 0;
  }
}

}  // namespace venra::app
