#pragma once
// Text for freedesktop files: values as the Desktop Entry format writes them, arguments of an
// Exec line, and the safe slugs that file names are made of.

#include <optional>
#include <string>
#include <string_view>

namespace venra::groupsetup {

// The bytes as UTF-8 text: valid UTF-8 stays as it is, anything else is read as Windows-1252.
// Nothing when the text holds a control character other than tab, line feed or carriage
// return (those have no written form in a desktop file).
std::optional<std::string> toDesktopText(std::string_view bytes);

// A file's path for an Exec or Path line: its bytes exactly as on disk. Desktop files are UTF-8
// and have no escape for other bytes, so a path that is not valid UTF-8 (or holds a control
// character other than tab, line feed or carriage return) cannot name its file there: nothing
// then.
std::optional<std::string> toDesktopPath(std::string_view bytes);

// A string value: backslash, line feed, tab and carriage return escaped, leading and trailing
// blanks written as \s so that readers do not trim them.
std::string escapeValue(std::string_view utf8);

// One Exec argument, quoted when it holds a reserved character, with % doubled; the result is
// still to go through escapeValue with the rest of the line.
std::string quoteExecArgument(std::string_view utf8);

// Lower-case ASCII letters and digits, every other run of characters one '-', no '-' at the
// ends, at most maxLength characters; `fallback` when nothing is left.
std::string slug(std::string_view text, std::size_t maxLength, std::string_view fallback);

}  // namespace venra::groupsetup
