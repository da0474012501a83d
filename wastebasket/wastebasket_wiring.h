#pragma once
// How the program hands its deletes and its start to the wastebasket: the form's and the list's
// deletes move records into it at the present time, and the start finishes interrupted moves and
// removes entries kept longer than the setting says.

#include <cstdint>

#include "app/address_record.h"
#include "wastebasket/trash_entry.h"

namespace venra::wastebasket {

// A delete by the user (form or list): into the wastebasket, now.
bool deleteIntoWastebasket(int16_t handle, int32_t number, const app::AddressRecord& stored);
// Once the address database is open: interrupted moves resolved, old entries removed.
void tidyWastebasketAtStart(int16_t handle);

}  // namespace venra::wastebasket
