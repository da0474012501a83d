#pragma once
// The UID of a record's card, so that other programs (khard refuses cards without one) and a
// later import can tell the same address from a new one. A synchronised record carries the
// UID its server card has; any other one a UUID made from the address book's record number and
// the record's names: the same at every export while the record keeps its names, and different
// for a record that comes in the place of a deleted one. No Qt here.

#include <cstdint>
#include <functional>
#include <string>

#include "app/address_record.h"

namespace venra::exchange {

// The UID the synchronisation keeps for a record number; empty when it keeps none.
using SyncedUid = std::function<std::string(int32_t number)>;

// "urn:uuid:" and a UUID (RFC 9562, version 8: our own derivation) from number and names.
std::string derivedRecordUid(int32_t number, const app::AddressRecord& record);
// The synchronisation's UID when it has one for number, else the derived one.
std::string recordUid(int32_t number, const app::AddressRecord& record, const SyncedUid& synced);

}  // namespace venra::exchange
