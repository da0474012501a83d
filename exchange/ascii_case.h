#pragma once
// Letter case of ASCII only, whatever the locale: for the names of vCard properties and
// parameters, the header names of import files and the export's comparisons without case.

#include <algorithm>
#include <string>
#include <string_view>

namespace venra::exchange {

constexpr char asciiUpper(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; }
constexpr char asciiLower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

inline std::string upperAscii(std::string_view text) {
  std::string out(text);
  std::transform(out.begin(), out.end(), out.begin(), asciiUpper);
  return out;
}

inline std::string lowerAscii(std::string_view text) {
  std::string out(text);
  std::transform(out.begin(), out.end(), out.begin(), asciiLower);
  return out;
}

inline bool equalsIgnoringCase(std::string_view a, std::string_view b) {
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
           return asciiUpper(x) == asciiUpper(y);
         });
}

// Without the blanks at either end.
constexpr std::string_view withoutOuterBlanks(std::string_view text) {
  while (!text.empty() && text.front() == ' ') text.remove_prefix(1);
  while (!text.empty() && text.back() == ' ') text.remove_suffix(1);
  return text;
}

// Names as users write them in header lines and field labels: without case and outer blanks;
// a name that is only blanks matches nothing.
inline bool sameName(std::string_view a, std::string_view b) {
  a = withoutOuterBlanks(a);
  return !a.empty() && equalsIgnoringCase(a, withoutOuterBlanks(b));
}

}  // namespace venra::exchange
