#pragma once
// The texts the quick search looks at in one stored address: its 17 fields and its note. This is
// the one place that says where an address's texts come from: the Unicode text kept beside the
// record when there is one, else the record's own Windows-1252 bytes.

#include <array>
#include <cstdint>
#include <span>
#include <string_view>

#include "app/address_record.h"
#include "unitext/address_text.h"

namespace venra::search {

inline constexpr int kLastNameField = 1;  // the field the best rank looks at
inline constexpr int kNoteField = app::kAddressFieldCount;  // after the 17 fields
inline constexpr int kSearchFieldCount = app::kAddressFieldCount + 1;

struct RecordTexts {
  std::array<std::string_view, kSearchFieldCount> fields;  // field n's text, n as in kAddressFields
  bool utf8 = false;  // UTF-8; otherwise the stored Windows-1252 bytes
};

// The texts of a stored record (its sizeof(AddressRecord) bytes), or of its Unicode text when
// given; each record text ends at its terminator or at the end of its field. The views live as
// long as the record bytes or the text.
RecordTexts recordTexts(std::span<const uint8_t, sizeof(app::AddressRecord)> record,
                        const unitext::AddressText* unicode = nullptr);

}  // namespace venra::search
