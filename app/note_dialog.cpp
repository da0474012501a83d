#include "app/note_dialog.h"

#include "app/form_text.h"
#include "app/modal_dialog.h"

namespace venra {
namespace {

constexpr int kOk = 1, kCancel = 2, kClose = 275, kHelp = 998;

}  // namespace

int NOTIZ(platform::Dialog& dialog, const platform::Message& message, AddressRecord& record) {
  using platform::MessageKind;
  switch (message.kind) {
    case MessageKind::kInit:
      dialog.setTextLimit(kNoteEditId, kNoteInputLimit);
      if (record.Notiz[0] != '\0') dialog.setText(kNoteEditId, fixedText(record.Notiz));
      return 1;
    case MessageKind::kSysClose:
      dialog.end(0);
      return 1;
    case MessageKind::kCommand:
      switch (message.id) {
        case kOk:
          putFixedText(record.Notiz, dialog.getText(kNoteEditId, sizeof record.Notiz - 1));
          dialog.end(1);
          break;
        case kCancel:
        case kClose:
          dialog.end(0);
          break;
        case kHelp:
          openSmallDialogHelp(dialog);
          break;
      }
      return 0;
    default:
      return 0;
  }
}

void runNoteDialog(platform::Dialog* owner, AddressRecord& record) {
  runModalOn("NOTIZ", owner, NOTIZ, record);
}

}  // namespace venra
