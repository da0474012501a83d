/*
 * Builds text from the chosen fields of a record, in the order of kCopyChoices, and hands it to
 * the platform clipboard.
 */
#include "app/clipboard_copy.h"

#include "platform/clipboard.h"
#include "platform/cursor.h"

namespace venra::app {

std::string copyText(const AddressRecord& record, uint32_t fields) {
  std::string text;
  for (const CopyChoice& choice : kCopyChoices) {
    // For a choice with two bits only the lower one is tested.
    if ((fields & copyLineBit(choice)) == 0) continue;
    text += fieldText(record, choice.field);
    if (choice.field == kPlzOrtField) {
      text += ' ';
      text += fieldText(record, kPlzOrtField + 1);
    }
    text += '\n';
  }
  return text;
}

void copyToClipboard(const AddressRecord& record, uint32_t fields) {
  platform::setClipboardText(copyText(record, fields));
  platform::setCursor(platform::CursorShape::kArrow);
}

}  // namespace venra::app
