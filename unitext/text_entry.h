#pragma once
// One entry of the text store: the record number it belongs to, the digest of that record's
// bytes, and the address's UTF-8 text. Stored as a fixed-size record of the text store's own
// database; its key is the record number and the digest as text.
//
// Layout: key (8 hex digits of the record number, 32 of the digest), a zero byte, then for each
// of the 17 fields and the note a 16-bit little-endian byte count and the UTF-8 bytes; zeros
// behind.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "unitext/address_text.h"

namespace venra::unitext {

inline constexpr const char* kTextStoreName = "adrtext";
inline constexpr std::size_t kNumberDigits = 8;
inline constexpr std::size_t kDigestDigits = 32;
inline constexpr std::size_t kEntryKeyLength = kNumberDigits + kDigestDigits;  // 40
// Room for every field and the note at their character limits, four bytes a character.
inline constexpr std::size_t kEntryBytes = 4352;

struct TextEntry {
  std::int32_t recordNumber = 0;
  std::string digest;  // kDigestDigits hex digits
  AddressText text;
};

// The key of an entry; the first kNumberDigits characters alone are the prefix of every entry
// of one record number.
std::string entryKey(std::int32_t recordNumber, std::string_view digest);
std::string numberPrefix(std::int32_t recordNumber);
// An entry's worth of bytes holding only a key (or a prefix of one): what a read or a find of
// the text store takes.
std::vector<std::uint8_t> entryKeyBuffer(std::string_view key);

// The entry's bytes (kEntryBytes of them). The text is limited to the record's characters
// first (limitText), so it always fits.
std::vector<std::uint8_t> encodeEntry(const TextEntry& entry);
// Nothing for bytes that are not a well-formed entry (a wrong size, a bad key, a count that
// runs past the end, text that is not UTF-8 or longer than its field).
std::optional<TextEntry> decodeEntry(std::span<const std::uint8_t> bytes);

}  // namespace venra::unitext
