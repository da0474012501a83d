#pragma once
// A record's contents as one 64-bit number: the texts of the seventeen fields and the note up
// to their terminators (bytes behind a terminator do not count). Equal contents, equal hash.

#include <cstdint>

#include "app/address_record.h"

namespace venra::sync {

uint64_t contentHash(const app::AddressRecord& record);

}  // namespace venra::sync
