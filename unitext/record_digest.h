#pragma once
// The digest of a stored record's bytes that a text entry carries: an entry belongs to exactly
// the record bytes it was saved with, so a record changed by any other writer (or a crash
// between the two writes of a save) leaves the entry unmatched and ignored.

#include <cstdint>
#include <span>
#include <string>

#include "app/address_record.h"

namespace venra::unitext {

// 128 bits as 32 lower-case hex digits.
std::string recordDigest(std::span<const std::uint8_t> bytes);
// The digest of an address record's bytes as they are stored.
inline std::string recordDigest(const app::AddressRecord& record) {
  return recordDigest({reinterpret_cast<const std::uint8_t*>(&record), sizeof record});
}

}  // namespace venra::unitext
