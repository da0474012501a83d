#pragma once
// Windows-1252, the code page of every stored text: exact conversion both ways.
// The 251 defined bytes map to their Unicode characters; the five undefined bytes (0x81, 0x8D,
// 0x8F, 0x90, 0x9D) map to the C1 control of the same value, so any stored byte survives a
// round trip through the screen unchanged.

#include <QString>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "platform/cp1252_code.h"

namespace venra::platform {

// True for the 251 bytes that Windows-1252 defines.
bool isDefinedCp1252(std::uint8_t byte);

QString fromCp1252(std::string_view bytes);
// Nothing when the text holds a character outside Windows-1252.
std::optional<std::string> toCp1252(const QString& text);
// Characters outside Windows-1252 become `replacement` (for display names of files, say).
std::string toCp1252Lossy(const QString& text, char replacement = '?');
bool fitsCp1252(const QString& text);

// UTF-8 (file names, the command line, desktop files) to and from Windows-1252.
std::string cp1252ToUtf8(std::string_view bytes);
std::string utf8ToCp1252Lossy(std::string_view utf8, char replacement = '?');

}  // namespace venra::platform
