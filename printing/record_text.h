#pragma once
// The one place where printing and the calendar read an address's text: its Unicode text as the
// text store keeps it beside the record (UTF-8, every field), not the record's rendering.

#include <string>

#include "app/address_record.h"
#include "unitext/address_text.h"

namespace venra::printing {

using PrintedAddress = unitext::AddressText;

// The text of the record that the cursor of handle has just read (btStart, btNext ...).
PrintedAddress currentText(int16_t handle, const app::AddressRecord& record);
// The text of record `number` whose bytes are `record` (the record's own text when the store
// keeps none for exactly these bytes).
PrintedAddress textOf(int16_t handle, int32_t number, const app::AddressRecord& record);

// Field n (0 ... 16, kAddressFields order) as UTF-8.
inline const std::string& recordField(const PrintedAddress& text, int n) {
  return text.fields[static_cast<std::size_t>(n)];
}

}  // namespace venra::printing
