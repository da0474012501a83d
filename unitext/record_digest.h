#pragma once
// The digest of a stored record's bytes that a text entry carries: an entry belongs to exactly
// the record bytes it was saved with, so a record changed by any other writer (or a crash
// between the two writes of a save) leaves the entry unmatched and ignored.

#include <cstdint>
#include <span>
#include <string>

namespace venra::unitext {

// 128 bits as 32 lower-case hex digits.
std::string recordDigest(std::span<const std::uint8_t> bytes);

}  // namespace venra::unitext
