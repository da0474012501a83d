#pragma once
// Every address record of the open database, in the order of its selected index: what the
// imports learn before they add, and what the offer to rename fields looks at. No Qt here.

#include <cstdint>
#include <functional>

#include "app/address_record.h"

namespace venra::exchange {

// Calls each(record, number) for every address record (matchcode catalogue records left out);
// false when the walk failed (the records before it were handed over).
bool walkAddressRecords(int16_t handle,
                        const std::function<void(const app::AddressRecord&, int32_t)>& each);

}  // namespace venra::exchange
