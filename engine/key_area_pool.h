#pragma once
// Memory for the keys of unpacked nodes. Every area lives until the end of the index operation
// that took it; the operation calls releaseKeyAreas() before it returns.

#include <cstddef>
#include <cstdint>

namespace venra::engine {

// Zero-filled memory of the given size, or nullptr when none can be had (the node operation then
// fails as a failed read does).
uint8_t* takeKeyArea(size_t bytes);
void releaseKeyAreas();
// Number of areas held (for tests).
size_t keyAreasHeld();

}  // namespace venra::engine
