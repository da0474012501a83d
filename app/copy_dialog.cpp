/*
 * Lets the user choose the fields to copy: the init message loads the settings and ticks the
 * boxes, and OK gathers the boxes into one bit mask for the working word and the stored settings.
 */
#include "app/copy_dialog.h"

#include "app/clipboard_copy.h"
#include "app/modal_dialog.h"

namespace venra::app {
namespace {
constexpr int kOk = 250;
constexpr int kFreeFieldBoxFirst = 106;
}  // namespace

int SELEKTIEREN(platform::Dialog& dialog, const platform::Message& message,
                ProgramSettings& settings) {
  if (closeOrHelp(dialog, message)) return 0;
  if (message.kind == platform::MessageKind::kInit) {
    // Must come first, because the free-field names and the ticks are both taken from the block.
    readSettings(settings.block, settings.path);
    for (int k = 0; k < kFreeFieldCount; ++k)
      dialog.setText(kFreeFieldBoxFirst + k, fieldName(settings.block, kFirstFreeField + k));
    settings.clipboardFieldsInUse = settings.block.clipboardFields;
    for (const CopyChoice& choice : kCopyChoices)
      dialog.setChecked(choice.box, (settings.clipboardFieldsInUse & choice.bits) != 0);
    return 1;
  }
  if (message.kind == platform::MessageKind::kCommand && message.id == kOk) {
    // Starting from zero drops the bits of boxes that are no longer ticked.
    uint32_t fields = 0;
    for (const CopyChoice& choice : kCopyChoices)
      if (dialog.isChecked(choice.box)) fields |= choice.bits;
    settings.clipboardFieldsInUse = fields;
    settings.block.clipboardFields = fields;
    writeSettings(settings.block, settings.path);
    dialog.end(1);
  }
  return 0;
}

bool runCopySelectionDialog(platform::Dialog* owner, ProgramSettings& settings) {
  return runModalOn("KOPIEREN", owner, SELEKTIEREN, settings) == 1;
}

}  // namespace venra::app
