#pragma once
// Searches of one index (a B-tree): exact, partial and per-record finds, first and last key.
// Each gives 0 at once when the index holds no keys, -1 on a failed or damaged node, and
// leaves the file slot's cursor where it ended. "out" receives the user part of the key stopped
// on (at least 60 bytes; may be nullptr).

#include <cstdint>

namespace venra::engine {

// Record number of the key (with duplicates: of the oldest duplicate of its user part); 0 when
// it is not there.
int32_t lioFind(int16_t slot, const uint8_t* key);
// Record number of the first key not below the key (as text up to its terminator), or of the
// last key when all are below.
int32_t lioFindPartial(int16_t slot, const uint8_t* key, uint8_t* out);
// n when the index holds the key for record n (the cursor then stands on that entry), else 0.
int32_t lioFindRecord(int16_t slot, const uint8_t* key, int32_t n);
int32_t lioFirst(int16_t slot, uint8_t* out);
int32_t lioLast(int16_t slot, uint8_t* out);

// The descent every search shares: the record number when the key (sequence number 0) is
// stored, else 0 with the cursor's path ending at the leaf where it would go; -1.
int32_t searchIndex(int16_t slot, const uint8_t* key);
// The descent for a full stored key, sequence number included: its record number, and the
// cursor stands on it; 0 when it is not stored; -1.
int32_t searchStoredKey(int16_t slot, const uint8_t* key);

}  // namespace venra::engine
