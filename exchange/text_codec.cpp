#include "exchange/text_codec.h"

#include <algorithm>

#include "platform/cp1252_code.h"

namespace venra::exchange {
namespace {

constexpr char32_t kReplacement = 0xFFFD;

// Length of the sequence a lead byte opens, 0 for a byte that cannot lead one.
std::size_t sequenceLength(uint8_t lead) {
  // C0 and C1 could only open overlong forms, F5 and above only values past U+10FFFF; 80 to BF are
  // continuation bytes.
  if (lead < 0x80) return 1;
  if (lead >= 0xC2 && lead <= 0xDF) return 2;
  if (lead >= 0xE0 && lead <= 0xEF) return 3;
  if (lead >= 0xF0 && lead <= 0xF4) return 4;
  return 0;
}

}  // namespace

// `at` must be below bytes.size(). It moves on by at least one byte, so loops over a text end.
char32_t nextCodePoint(std::string_view bytes, std::size_t& at) {
  const uint8_t lead = static_cast<uint8_t>(bytes[at]);
  const std::size_t length = sequenceLength(lead);
  if (length == 1) {
    ++at;
    return lead;
  }
  if (length == 0 || at + length > bytes.size()) {
    ++at;
    return kReplacement;
  }
  // Keeps the value bits of the lead byte. For C3 BC the mask is 1F: C3 gives 3, and 3 * 64 + 3C
  // is FC, the letter ü.
  char32_t c = lead & (0x7F >> length);
  for (std::size_t i = 1; i < length; ++i) {
    const uint8_t b = static_cast<uint8_t>(bytes[at + i]);
    if ((b & 0xC0) != 0x80) {
      // Skips only the lead byte, so a good character right behind a broken sequence is still
      // read.
      ++at;
      return kReplacement;
    }
    c = (c << 6) | (b & 0x3F);
  }
  // Overlong forms, surrogates and values past U+10FFFF are broken too.
  static constexpr char32_t kSmallest[] = {0, 0, 0x80, 0x800, 0x10000};
  if (c < kSmallest[length] || (c >= 0xD800 && c <= 0xDFFF) || c > 0x10FFFF) {
    ++at;
    return kReplacement;
  }
  at += length;
  return c;
}

bool isValidUtf8(std::string_view bytes) {
  for (std::size_t at = 0; at < bytes.size();) {
    const std::size_t before = at;
    const char32_t c = nextCodePoint(bytes, at);
    // U+FFFD written out takes three bytes; one byte taken means a broken sequence.
    if (c == kReplacement && at - before == 1) return false;
  }
  return true;
}

bool hasNonAscii(std::string_view bytes) {
  for (char c : bytes)
    if (static_cast<uint8_t>(c) >= 0x80) return true;
  return false;
}

std::string cp1252ToUtf8Text(std::string_view bytes) {
  if (platform::isAscii(bytes)) return std::string(bytes);
  std::string out;
  out.reserve(bytes.size());
  for (char c : bytes)
    platform::appendUtf8(out, platform::cp1252ToUnicode(static_cast<uint8_t>(c)));
  return out;
}

Cp1252Cut utf8ToCp1252Cut(std::string_view utf8, std::size_t maxChars) {
  Cp1252Cut result;
  result.text.bytes.reserve(std::min(utf8.size(), maxChars));
  for (std::size_t at = 0; at < utf8.size();) {
    // Tested before the next character is read, so text that fits exactly is not reported as cut.
    if (result.text.bytes.size() == maxChars) {
      result.cut = true;
      break;
    }
    const char32_t c = nextCodePoint(utf8, at);
    const auto byte = platform::unicodeToCp1252(c);
    if (byte) {
      result.text.bytes.push_back(static_cast<char>(*byte));
    } else {
      result.text.bytes.push_back(kStandIn);
      ++result.text.standIns;
    }
  }
  return result;
}

Cp1252Text utf8ToCp1252Text(std::string_view utf8) {
  // A character takes at least one byte, so the byte count is a limit that never cuts.
  return utf8ToCp1252Cut(utf8, utf8.size()).text;
}

std::string toUtf8(std::string_view bytes, Charset charset) {
  // For other charsets the bytes are passed on unchecked.
  if (charset == Charset::kWindows1252) return cp1252ToUtf8Text(bytes);
  return std::string(bytes);
}

}  // namespace venra::exchange
