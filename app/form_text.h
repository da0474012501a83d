#pragma once
// Texts in fixed zero-terminated record fields: read up to the terminator, never past the field;
// stored cut to the field's width less the terminator, with zeros behind.

#include <algorithm>
#include <cstddef>
#include <cstring>
#include <string_view>

namespace venra::app {

inline std::string_view fixedText(const char* field, std::size_t size) {
  return std::string_view(field, strnlen(field, size));
}
template <std::size_t N>
std::string_view fixedText(const char (&field)[N]) {
  return fixedText(field, N);
}

inline void putFixedText(char* field, std::size_t size, std::string_view text) {
  std::memset(field, 0, size);
  std::memcpy(field, text.data(), std::min(text.size(), size - 1));
}
template <std::size_t N>
void putFixedText(char (&field)[N], std::string_view text) {
  putFixedText(field, N, text);
}

}  // namespace venra::app
