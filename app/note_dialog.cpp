/*
 * Lets the user edit a record's note: the init message fills the edit field, and OK copies the
 * text back into the caller's record, in memory only.
 */
#include "app/note_dialog.h"

#include "app/form_text.h"
#include "app/modal_dialog.h"

namespace venra::app {
namespace {

constexpr int kOk = 1;

}  // namespace

int NOTIZ(platform::Dialog& dialog, const platform::Message& message, AddressRecord& record) {
  if (closeOrHelp(dialog, message)) return 0;
  if (message.kind == platform::MessageKind::kInit) {
    dialog.setTextLimit(kNoteEditId, kNoteInputLimit);
    if (record.Notiz[0] != '\0') dialog.setText(kNoteEditId, fixedText(record.Notiz));
    return 1;
  }
  if (message.kind == platform::MessageKind::kCommand && message.id == kOk) {
    // Asks for one byte less than the field holds, so a 400th typed character is dropped.
    putFixedText(record.Notiz, dialog.getText(kNoteEditId, sizeof record.Notiz - 1));
    dialog.end(1);
  }
  return 0;
}

void runNoteDialog(platform::Dialog* owner, AddressRecord& record) {
  runModalOn("NOTIZ", owner, NOTIZ, record);
}

}  // namespace venra::app
