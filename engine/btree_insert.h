#pragma once
// Insertion into one index's B-tree.
// Each gives 0 at once when the index holds no keys, -1 on a failed or damaged node, and
// leaves the file slot's cursor where it ended. "out" receives the user part of the key stopped
// on (at least 60 bytes; may be nullptr).

#include <cstdint>

namespace venra::engine {

// Inserts the key (its sequence number part is ignored) for record n: n when inserted; the
// record number already stored under an equal key in an index without duplicates (nothing
// inserted); -1 on failure. The cursor then stands on the inserted key (after a split it holds
// only the key, and the next step finds the path to it).
int32_t lioInsert(int16_t slot, const uint8_t* key, int32_t n);

}  // namespace venra::engine
