#pragma once
// Every address record of the open database, in the order of its selected index: what the
// imports learn before they add, what the synchronisation, the duplicate search and the birthday
// list read. No Qt here.

#include <cstdint>
#include <functional>

#include "app/address_record.h"

namespace venra::app {

// Calls each(record, number) for every address record (matchcode catalogue records left out);
// false when the walk failed (the records before it were handed over). The caller selects the
// index first.
bool walkAddressRecords(int16_t handle,
                        const std::function<void(const AddressRecord&, int32_t)>& each);

}  // namespace venra::app
