#pragma once
// The texts the quick search looks at in one stored record: its 17 fields and its note. This is
// the one place that says where a record's texts come from.

#include <array>
#include <cstdint>
#include <span>
#include <string_view>

#include "app/address_record.h"

namespace venra::search {

inline constexpr int kNoteField = app::kAddressFieldCount;  // after the 17 fields
inline constexpr int kSearchFieldCount = app::kAddressFieldCount + 1;

struct RecordTexts {
  std::array<std::string_view, kSearchFieldCount> fields;  // field n's text, n as in kAddressFields
  bool utf8 = false;  // UTF-8; otherwise the stored Windows-1252 bytes
};

// The texts of a stored record (its sizeof(AddressRecord) bytes); each ends at its terminator or
// at the end of its field.
RecordTexts recordTexts(std::span<const uint8_t, sizeof(app::AddressRecord)> record);

}  // namespace venra::search
