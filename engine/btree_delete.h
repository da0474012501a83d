#pragma once
// Deletion from one index's B-tree.
// Each gives 0 at once when the index holds no keys, -1 on a failed or damaged node, and
// leaves the file slot's cursor where it ended. "out" receives the user part of the key stopped
// on (at least 60 bytes; may be nullptr).

#include <cstdint>

namespace venra::engine {

// Removes the key found by lioFind, or with key == nullptr the cursor's current key: the record
// number of the key removed; 0 when the index is empty or the key is not there; -1.
int32_t lioDelete(int16_t slot, const uint8_t* key);

}  // namespace venra::engine
