#pragma once
// The system clipboard: text as Windows-1252 bytes (lines ended by "\n") and images.

#include <QImage>
#include <optional>
#include <string>
#include <string_view>

namespace venra::platform {

// Replaces the clipboard's contents with the text; false when there is no clipboard.
bool setClipboardText(std::string_view bytes);
// The same for text of any characters, as UTF-8.
bool setClipboardUnicodeText(std::string_view utf8);
// The clipboard's text as Windows-1252 (characters it cannot hold become '?'); nothing when
// the clipboard holds no text.
std::optional<std::string> clipboardText();

bool setClipboardImage(const QImage& image);
bool clipboardHasImage();
// A null image when the clipboard holds none.
QImage clipboardImage();

}  // namespace venra::platform
