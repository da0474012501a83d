#pragma once
// Steps shared by the bt operations that make a record current and keep the current index's
// cursor on its key.

#include <cstdint>

#include "engine/engine_state.h"

namespace venra::engine {

// Reads record n of the data file into the current record (it must not be 0) and, with the
// key taken from it, places the cursor of the current index on its entry. 1; 0 when n is 0
// ("no current record") or the record cannot be read; -1 when its key is not in the index.
// On any failure no record is current.
int16_t makeCurrent(int16_t handle, int32_t n);

// Finds the key in index k: with n = 0 its first entry, else the entry of record n (the
// cursor then stands on it). The record number; 0 when not there or k is out of range; -1.
int32_t locate(int16_t handle, int16_t k, const uint8_t* key, int32_t n);

// Copies a record into the database's current record buffer (the two may be the same).
void keepAsCurrent(Database& db, const void* record, int32_t n);

// Reads record n of the data file into buffer: true when read in full.
bool readDataRecord(const Database& db, int32_t n, void* buffer);

}  // namespace venra::engine
