#include "unitext/text_entry.h"

#include <cstdio>

#include "engine/byte_codec.h"

namespace venra::unitext {
namespace {

constexpr std::size_t kTextsOffset = kEntryKeyLength + 1;
constexpr std::size_t kCountBytes = 2;

constexpr std::size_t maxTextBytes() {
  std::size_t total = kTextsOffset + kCountBytes * (app::kAddressFieldCount + 1);
  for (const auto& field : app::kAddressFields) total += (field.size - 1) * kMaxUtf8PerChar;
  return total + kNoteChars * kMaxUtf8PerChar;
}
static_assert(maxTextBytes() <= kEntryBytes);

bool isHexDigit(std::uint8_t c) { return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'); }

// Well-formed UTF-8 without a zero byte.
bool isCleanUtf8(std::string_view bytes) {
  for (std::size_t at = 0; at < bytes.size();) {
    const auto lead = static_cast<std::uint8_t>(bytes[at]);
    if (lead == 0) return false;
    std::size_t length = 1;
    char32_t c = lead;
    if (lead >= 0x80) {
      if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2, c = lead & 0x1F;
      } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3, c = lead & 0x0F;
      } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4, c = lead & 0x07;
      } else {
        return false;
      }
      if (at + length > bytes.size()) return false;
      for (std::size_t k = 1; k < length; ++k) {
        const auto b = static_cast<std::uint8_t>(bytes[at + k]);
        if ((b & 0xC0) != 0x80) return false;
        c = (c << 6) | (b & 0x3F);
      }
      const char32_t least = length == 2 ? 0x80 : length == 3 ? 0x800 : 0x10000;
      if (c < least || c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF)) return false;
    }
    at += length;
  }
  return true;
}

// Nothing for a number no record can have (above the signed 32-bit range).
std::optional<std::int32_t> parseNumber(std::span<const std::uint8_t> digits) {
  std::uint32_t value = 0;
  for (std::uint8_t d : digits)
    value = value * 16 + static_cast<std::uint32_t>(d <= '9' ? d - '0' : d - 'a' + 10);
  if (value > 0x7FFFFFFFu) return std::nullopt;
  return static_cast<std::int32_t>(value);
}

}  // namespace

std::string numberPrefix(std::int32_t recordNumber) {
  char digits[kNumberDigits + 1];
  std::snprintf(digits, sizeof digits, "%08x", static_cast<unsigned>(recordNumber));
  return std::string(digits, kNumberDigits);
}

std::string entryKey(std::int32_t recordNumber, std::string_view digest) {
  return numberPrefix(recordNumber) + std::string(digest.substr(0, kDigestDigits));
}

std::vector<std::uint8_t> entryKeyBuffer(std::string_view key) {
  std::vector<std::uint8_t> buffer(kEntryBytes, 0);
  std::copy(key.begin(), key.end(), buffer.begin());
  return buffer;
}

std::vector<std::uint8_t> encodeEntry(const TextEntry& entry) {
  std::vector<std::uint8_t> bytes(kEntryBytes, 0);
  const std::string key = entryKey(entry.recordNumber, entry.digest);
  std::copy(key.begin(), key.end(), bytes.begin());
  const AddressText limited = limitText(entry.text);
  std::size_t at = kTextsOffset;
  auto put = [&](const std::string& text) {
    engine::putLe16(bytes.data() + at, static_cast<std::uint16_t>(text.size()));
    at += kCountBytes;
    std::copy(text.begin(), text.end(), bytes.begin() + static_cast<std::ptrdiff_t>(at));
    at += text.size();
  };
  for (const std::string& field : limited.fields) put(field);
  put(limited.note);
  return bytes;
}

std::optional<TextEntry> decodeEntry(std::span<const std::uint8_t> bytes) {
  if (bytes.size() != kEntryBytes || bytes[kEntryKeyLength] != 0) return std::nullopt;
  for (std::size_t i = 0; i < kEntryKeyLength; ++i) {
    if (!isHexDigit(bytes[i])) return std::nullopt;
  }
  TextEntry entry;
  const auto number = parseNumber(bytes.subspan(0, kNumberDigits));
  if (!number) return std::nullopt;
  entry.recordNumber = *number;
  entry.digest.assign(bytes.begin() + kNumberDigits, bytes.begin() + kEntryKeyLength);
  std::size_t at = kTextsOffset;
  auto take = [&](std::string& text, std::size_t maxChars) {
    if (at + kCountBytes > bytes.size()) return false;
    const std::size_t count = engine::getLe16(bytes.data() + at);
    at += kCountBytes;
    if (count > bytes.size() - at) return false;
    text.assign(reinterpret_cast<const char*>(bytes.data() + at), count);
    at += count;
    return isCleanUtf8(text) && charCount(text) <= maxChars;
  };
  for (int n = 0; n < app::kAddressFieldCount; ++n) {
    if (!take(entry.text.fields[n], fieldChars(n))) return std::nullopt;
  }
  if (!take(entry.text.note, kNoteChars)) return std::nullopt;
  return entry;
}

}  // namespace venra::unitext
