#pragma once
// The small modal dialogs of the main form: a dialog procedure that works on one object of the
// program (the record buffer, the settings), run over its owner.

#include <string_view>

#include "platform/dialog.h"
#include "platform/help.h"

namespace venra {

// The help section of the note, renaming and copy-selection dialogs.
inline constexpr int kSmallDialogHelpContext = 102;
inline void openSmallDialogHelp(platform::Dialog& dialog) {
  platform::winHelp(&dialog, platform::kHelpContext, kSmallDialogHelpContext);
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

}  // namespace venra
