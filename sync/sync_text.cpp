/*
 * Converts texts one code point at a time, between UTF-8 handled here and the Windows-1252 mapping
 * of the platform code. A byte sequence that cannot be decoded yields U+FFFD and the conversion
 * goes on behind it, so no input stops it.
 */
#include "sync/sync_text.h"

#include <cstdint>

#include "platform/cp1252_code.h"

namespace venra::sync {

namespace {

void appendUtf8(std::string& out, char32_t ch) {
  if (ch < 0x80) {
    out += static_cast<char>(ch);
  } else if (ch < 0x800) {
    out += static_cast<char>(0xC0 | (ch >> 6));
    out += static_cast<char>(0x80 | (ch & 0x3F));
  } else if (ch < 0x10000) {
    out += static_cast<char>(0xE0 | (ch >> 12));
    out += static_cast<char>(0x80 | ((ch >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (ch & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (ch >> 18));
    out += static_cast<char>(0x80 | ((ch >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((ch >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (ch & 0x3F));
  }
}

// The code point starting at text[i], advancing i; U+FFFD for a broken sequence.
char32_t nextCodePoint(std::string_view text, std::size_t& i) {
  const auto lead = static_cast<uint8_t>(text[i++]);
  if (lead < 0x80) return lead;
  // The number of bytes still to come; -1 stands for a stray continuation byte or the overlong
  // leads 0xC0 and 0xC1.
  int extra = lead >= 0xF0 && lead < 0xF8 ? 3 : lead >= 0xE0 ? 2 : lead >= 0xC2 ? 1 : -1;
  if (extra < 0 || lead >= 0xF8) return 0xFFFD;
  // The mask keeps the lead's payload bits: E2 82 AC gives 2, then 0x82, then 0x20AC.
  char32_t ch = lead & (0x3F >> extra);
  for (int k = 0; k < extra; ++k) {
    // The offending byte is not consumed, so C3 41 gives U+FFFD and then "A".
    if (i >= text.size() || (static_cast<uint8_t>(text[i]) & 0xC0) != 0x80) return 0xFFFD;
    ch = (ch << 6) | (static_cast<uint8_t>(text[i++]) & 0x3F);
  }
  return ch;
}

}  // namespace

std::string cp1252ToUtf8(std::string_view bytes) {
  std::string out;
  out.reserve(bytes.size());
  for (char c : bytes) appendUtf8(out, platform::cp1252ToUnicode(static_cast<uint8_t>(c)));
  return out;
}

std::string utf8ToCp1252(std::string_view utf8) {
  std::string out;
  out.reserve(utf8.size());
  for (std::size_t i = 0; i < utf8.size();) {
    auto byte = platform::unicodeToCp1252(nextCodePoint(utf8, i));
    out += byte ? static_cast<char>(*byte) : '?';
  }
  return out;
}

std::string cutTo(std::string_view text, std::size_t maxBytes) {
  return std::string(text.substr(0, maxBytes));
}

}  // namespace venra::sync
