#pragma once
// Finding one stored address record again by its number: index 0 allows equal name keys, so a
// record is found by an exact read of its name key and a walk over the records of that name.

#include <cstdint>
#include <vector>

#include "app/address_record.h"

namespace venra::app {

// Makes record `number`, whose stored name key is that of `stored`, the current record of index
// 0; its bytes go into `found` when given. False when no record of that name has that number.
bool makeRecordCurrent(int16_t handle, int32_t number, const AddressRecord& stored,
                       AddressRecord* found = nullptr);

// The numbers of the stored records whose bytes all equal `record`'s, in index order. Leaves
// index 0 selected.
std::vector<int32_t> equalRecordNumbers(int16_t handle, const AddressRecord& record);

}  // namespace venra::app
