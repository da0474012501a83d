#include "app/clipboard_copy.h"

#include "platform/clipboard.h"
#include "platform/cursor.h"

namespace venra::app {

std::string copyText(const unitext::AddressText& address, uint32_t fields) {
  std::string text;
  for (const CopyChoice& choice : kCopyChoices) {
    if ((fields & copyLineBit(choice)) == 0) continue;
    text += address.fields[choice.field];
    if (choice.field == kPlzOrtField) {
      text += ' ';
      text += address.fields[kPlzOrtField + 1];
    }
    text += '\n';
  }
  return text;
}

std::string copyText(const AddressRecord& record, uint32_t fields) {
  return copyText(unitext::decodeRecordText(record), fields);
}

void copyToClipboard(const unitext::AddressText& text, uint32_t fields) {
  platform::setClipboardUnicodeText(copyText(text, fields));
  platform::setCursor(platform::CursorShape::kArrow);
}

}  // namespace venra::app
