#pragma once
// The write-back cache of 5 node buffers through which every index node read and write goes.
// Victim: the first empty buffer, else the least recently used (smallest use stamp, first of
// equals). Changed buffers reach the file when evicted or at cacheFlush().

#include <cstdint>

#include "engine/engine_limits.h"

namespace venra::engine {

struct CacheBuffer {
  int16_t slot = 0;
  int32_t node = 0;  // 0: the buffer is empty
  bool changed = false;
  // Widened from 16 bits so that long runs without a flush keep the least-recently-used order.
  uint64_t stamp = 0;
  uint8_t data[kCacheBufferBytes] = {};
};

struct NodeCache {
  CacheBuffer buffers[kCacheBuffers];
  uint64_t counter = 1;  // next use stamp; 1 at start and after each flush
};

// Read access: the node's bytes (record bytes of the slot), read from the file on a miss.
// nullptr when writing back the victim or reading the node fails.
uint8_t* cacheRead(int16_t slot, int32_t node);
// Write access: a buffer for the node, marked changed; on a miss its old bytes are NOT read and
// the caller must fill the whole node. nullptr when writing back the victim fails.
uint8_t* cacheWrite(int16_t slot, int32_t node);
// Writes back every changed buffer (of every file) and empties the cache. 0; -1 on a failed
// write (buffers up to the failure are written; the cache is then left as it is).
int16_t cacheFlush();
// Index of the buffer that the next miss would use (exposed for tests).
int cacheVictim();

}  // namespace venra::engine
