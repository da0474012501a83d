#pragma once
// The address database as the synchronisation sees it: every address record (catalogue
// records left out) by record number, and the three changes a run makes. The changes are
// committed by the caller (btSync), always before the state that refers to them.

#include <cstdint>
#include <map>

#include "app/address_record.h"

namespace venra::sync {

struct LocalRecord {
  app::AddressRecord record{};
  uint64_t hash = 0;
};

// Every address record that is not a catalogue record, by record number. False on a failure.
bool scanLocalRecords(int16_t handle, std::map<int32_t, LocalRecord>& out);
// Overwrites record `number` (whose stored contents are `stored`) with `record`.
bool rewriteLocalRecord(int16_t handle, int32_t number, const app::AddressRecord& stored,
                        const app::AddressRecord& record);
// Adds record; its number, or 0 on a failure.
int32_t addLocalRecord(int16_t handle, const app::AddressRecord& record);
// Moves the record into the wastebasket (committed there and here), so that a contact deleted
// on the server can be brought back.
bool deleteLocalRecord(int16_t handle, int32_t number, const app::AddressRecord& stored);

}  // namespace venra::sync
