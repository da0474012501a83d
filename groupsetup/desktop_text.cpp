/*
 * Turns raw bytes into the pieces of a desktop file in stages: toDesktopText or toDesktopPath
 * accepts or refuses the bytes, quoteExecArgument wraps a command argument, and escapeValue comes
 * last for whatever goes into a value. Text and paths share one strict UTF-8 decoder but differ
 * when it fails, since text can be converted while a converted path would name another file.
 */
#include "groupsetup/desktop_text.h"

#include <array>
#include <cstdint>

#include "groupsetup/ascii.h"
#include "platform/cp1252_code.h"

namespace venra::groupsetup {
namespace {

// Decodes the code points of valid UTF-8 (no overlongs, no surrogates); nothing otherwise.
std::optional<std::u32string> decodeUtf8(std::string_view s) {
  std::u32string out;
  for (std::size_t i = 0; i < s.size();) {
    const auto b = static_cast<std::uint8_t>(s[i]);
    std::size_t n = 0;  // continuation bytes
    // 0xC0 and 0xC1 could only begin overlong forms and 0xF5 upwards would pass 0x10FFFF, so these
    // fall through to the refusal along with stray continuation bytes.
    if (b >= 0xC2 && b <= 0xDF) {
      n = 1;
    } else if (b >= 0xE0 && b <= 0xEF) {
      n = 2;
    } else if (b >= 0xF0 && b <= 0xF4) {
      n = 3;
    } else if (b >= 0x80) {
      return std::nullopt;
    }
    if (s.size() - i - 1 < n) return std::nullopt;
    // The mask keeps the lead byte's payload: 0x1F, 0x0F or 0x07 for one, two or three
    // continuation bytes. E2 82 AC gives 2, then 0x82, then 0x20AC.
    char32_t c = n == 0 ? b : b & (0x3F >> n);
    for (std::size_t k = 1; k <= n; ++k) {
      const auto t = static_cast<std::uint8_t>(s[i + k]);
      if ((t & 0xC0) != 0x80) return std::nullopt;
      c = (c << 6) | (t & 0x3F);
    }
    // Smallest code point that needs each length; E0 80 80 decodes to 0, below 0x800, and is
    // refused as overlong.
    const char32_t least[] = {0, 0x80, 0x800, 0x10000};
    if (c < least[n] || c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF)) return std::nullopt;
    out += c;
    i += n + 1;
  }
  return out;
}

bool isControl(char32_t c) { return c < 0x20 || (c >= 0x7F && c < 0xA0); }

}  // namespace

std::optional<std::string> toDesktopText(std::string_view bytes) {
  std::u32string text;
  if (auto decoded = decodeUtf8(bytes)) {
    text = std::move(*decoded);
  } else {
    // One invalid sequence switches the whole text to Windows-1252, never just a part of it.
    for (char ch : bytes) {
      const auto b = static_cast<std::uint8_t>(ch);
      text += platform::cp1252ToUnicode(b);
    }
  }
  std::string out;
  for (char32_t c : text) {
    if (isControl(c) && c != '\t' && c != '\n' && c != '\r') return std::nullopt;
    platform::appendUtf8(out, c);
  }
  return out;
}

std::optional<std::string> toDesktopPath(std::string_view bytes) {
  const std::optional<std::u32string> decoded = decodeUtf8(bytes);
  if (!decoded) return std::nullopt;
  for (char32_t c : *decoded) {
    if (isControl(c) && c != '\t' && c != '\n' && c != '\r') return std::nullopt;
  }
  return std::string(bytes);
}

std::string escapeValue(std::string_view utf8) {
  const std::size_t first = utf8.find_first_not_of(' ');
  const std::size_t last = utf8.find_last_not_of(' ');
  std::string out;
  for (std::size_t i = 0; i < utf8.size(); ++i) {
    const char c = utf8[i];
    // With text "  a b ", first is 2 and last is 4, so the inner blank stays and the result is
    // "\s\sa b\s".
    if (c == ' ' && (first == std::string_view::npos || i < first || i > last)) {
      out += "\\s";
    } else if (c == '\\') {
      out += "\\\\";
    } else if (c == '\n') {
      out += "\\n";
    } else if (c == '\t') {
      out += "\\t";
    } else if (c == '\r') {
      out += "\\r";
    } else {
      out += c;
    }
  }
  return out;
}

std::string quoteExecArgument(std::string_view utf8) {
  constexpr std::string_view kReserved = " \t\n\r\"'\\><~|&;$*?#()`";
  const bool quote = utf8.empty() || utf8.find_first_of(kReserved) != std::string_view::npos;
  std::string out;
  if (quote) out += '"';
  for (char c : utf8) {
    // escapeValue later doubles this backslash: a$b becomes "a\$b" here and "a\\$b" in the file.
    if (quote && (c == '"' || c == '`' || c == '$' || c == '\\')) out += '\\';
    if (c == '%') out += '%';
    out += c;
  }
  if (quote) out += '"';
  return out;
}

std::string slug(std::string_view text, std::size_t maxLength, std::string_view fallback) {
  std::string out;
  bool gap = false;
  for (char ch : text) {
    const char c = asciiLower(ch);
    const bool keep = (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9');
    if (!keep) {
      gap = true;
      continue;
    }
    if (gap && !out.empty()) {
      // A dash needs room for a character after it, or the slug could end in '-': "abcd ef" with a
      // limit of 5 stops at "abcd".
      if (out.size() + 2 > maxLength) break;
      out += '-';
    }
    gap = false;
    if (out.size() >= maxLength) break;
    out += c;
  }
  return out.empty() ? std::string(fallback) : out;
}

}  // namespace venra::groupsetup
