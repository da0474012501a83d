#pragma once
// What printing and the calendar read of an address: its Unicode text as the text store keeps
// it beside the record (UTF-8, every field; unitext::recordText and currentRecordText), not the
// record's rendering.

#include <string>

#include "unitext/address_text.h"

namespace venra::printing {

using PrintedAddress = unitext::AddressText;

// Field n (0 ... 16, kAddressFields order) as UTF-8.
inline const std::string& recordField(const PrintedAddress& text, int n) {
  return text.fields[static_cast<std::size_t>(n)];
}

}  // namespace venra::printing
