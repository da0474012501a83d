/*
 * Shows the caption of the import dialog's checked radio button in an edit field and, on OK,
 * writes the edited text back to that button. The text is kept in the caption, where importRun
 * later reads it as the field's preset. DefinitionState carries the button id from the init
 * message to the OK command.
 */
#include "import/definieren_dialog.h"

#include "app/modal_dialog.h"
#include "import/import_dialog.h"

namespace venra::import {

using app::runModalOn;

namespace {
constexpr int kOk = 1;
}  // namespace

int checkedTargetButton(const platform::Dialog& importDialog) {
  for (int id = import_dialog::kFirstTarget; id <= import_dialog::kLastTarget; ++id) {
    if (importDialog.isChecked(id)) return id;
  }
  return 0;
}

int DEFINIEREN(platform::Dialog& dialog, const platform::Message& message, DefinitionState& state) {
  switch (message.kind) {
    case platform::MessageKind::kInit:
      dialog.setTextLimit(kDefinitionEdit, kDefinitionChars);
      state.targetButton = checkedTargetButton(*state.importDialog);
      if (state.targetButton != 0)
        dialog.setText(kDefinitionEdit,
                       state.importDialog->getText(state.targetButton, kDefinitionChars));
      return 1;
    case platform::MessageKind::kSysClose:
      // Posting the command sends the close box down the kClose branch, which ends the dialog
      // without writing the text back.
      dialog.postCommand(import_dialog::kClose);
      return 1;
    case platform::MessageKind::kCommand:
      if (message.id == kOk) {
        // With no field checked at init, OK just closes.
        if (state.targetButton != 0)
          state.importDialog->setText(state.targetButton,
                                      dialog.getText(kDefinitionEdit, kDefinitionChars));
        dialog.end(1);
      } else if (message.id == import_dialog::kClose) {
        dialog.end(1);
      }
      return 0;
    default:
      return 0;
  }
}

int runDefinitionDialog(platform::Dialog& importDialog) {
  DefinitionState state;
  state.importDialog = &importDialog;
  return runModalOn("DEFINIEREN", &importDialog, DEFINIEREN, state);
}

}  // namespace venra::import
