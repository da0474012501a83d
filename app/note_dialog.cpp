#include "app/note_dialog.h"

#include "app/form_text.h"
#include "app/modal_dialog.h"
#include "unitext/address_text.h"
#include "unitext/transliterate.h"

namespace venra::app {
namespace {

constexpr int kOk = 1;

}  // namespace

int NOTIZ(platform::Dialog& dialog, const platform::Message& message, NoteTarget& target) {
  if (closeOrHelp(dialog, message)) return 0;
  if (message.kind == platform::MessageKind::kInit) {
    dialog.setTextLimit(kNoteEditId, kNoteInputLimit);
    dialog.acceptAnyText(kNoteEditId);
    if (!target.note.empty()) dialog.setUnicodeText(kNoteEditId, target.note);
    return 1;
  }
  if (message.kind == platform::MessageKind::kCommand && message.id == kOk) {
    target.note = dialog.getUnicodeText(kNoteEditId, static_cast<int>(unitext::kNoteChars));
    putFixedText(target.record.Notiz, unitext::renderCp1252(target.note));
    dialog.end(1);
  }
  return 0;
}

void runNoteDialog(platform::Dialog* owner, AddressRecord& record, std::string& note) {
  NoteTarget target{record, note};
  runModalOn("NOTIZ", owner, NOTIZ, target);
}

}  // namespace venra::app
