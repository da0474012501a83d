#pragma once
// The small settings files of the additions, beside the settings block (`venra.druck` next to
// `venra.settings`): one "name=value" line each, UTF-8. A missing or unreadable file reads as
// empty; unknown names and broken lines are ignored.

#include <map>
#include <string>
#include <string_view>

namespace venra::printing {

using KeyValues = std::map<std::string, std::string>;

KeyValues parseKeyValues(std::string_view text);
std::string formatKeyValues(const KeyValues& values);

KeyValues readKeyValues(const std::string& path);
// Replaces the file whole (through a temporary file); false when it cannot be written.
bool writeKeyValues(const KeyValues& values, const std::string& path);

// Text as a number; fallback when it is empty or not a number (a decimal comma is accepted).
double parsedNumber(std::string_view text, double fallback);
// A value as a number (parsedNumber); fallback when missing.
double numberValue(const KeyValues& values, const std::string& name, double fallback);
std::string textValue(const KeyValues& values, const std::string& name);

}  // namespace venra::printing
