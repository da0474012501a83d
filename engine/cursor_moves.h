#pragma once
// Steps of an index's cursor.
// Each gives 0 at once when the index holds no keys, -1 on a failed or damaged node, and
// leaves the file slot's cursor where it ended. "out" receives the user part of the key stopped
// on (at least 60 bytes; may be nullptr).

#include <cstdint>

namespace venra::engine {

// The key after (before) the cursor's current key; at the end (start) the last (first) key again.
int32_t lioNext(int16_t slot, uint8_t* out);
int32_t lioPrev(int16_t slot, uint8_t* out);

}  // namespace venra::engine
