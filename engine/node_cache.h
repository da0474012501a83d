#pragma once
// The write-back cache of node buffers through which every index node read and write goes.
// Victim: an empty buffer (the lowest-numbered one), else the least recently used (a buffer used
// again while among the newest sixteenth keeps its place in the use order). Changed
// buffers reach the file when evicted or at cacheFlush(), and stay as clean copies after it, so
// that a commit does not cost the next operation its reads. What the files hold after a flush
// does not depend on the number of buffers: only when changed nodes are written does.

#include <cstdint>
#include <memory>
#include <span>
#include <vector>

#include "engine/engine_limits.h"

namespace venra::engine {

// What the cache knows of one buffer; its bytes lie apart (NodeCache::bytes), so that look-ups
// and the use order touch little memory.
struct CacheBuffer {
  int16_t slot = 0;
  int32_t node = 0;  // 0: the buffer is empty
  bool changed = false;
  bool sound = false;  // its node passed the tree's checks since it entered or last changed
  uint64_t stamp = 0;  // use stamp: higher is more recent
  int32_t newer = -1;  // neighbours in the use order (-1: none)
  int32_t older = -1;
};

struct NodeCache {
  // Grows up to capacity as buffers are first used.
  std::vector<CacheBuffer> buffers;
  // kCacheBufferBytes for each of capacity buffers, made at the first use; never moves, so that
  // a buffer handed out stays where it is.
  std::unique_ptr<uint8_t[]> bytes;
  size_t capacity = kCacheBuffers;
  uint64_t counter = 1;  // next use stamp
  // Buffers made changed since the last flush (an entry whose buffer is clean again is passed
  // over), so that a flush costs what was changed, not the size of the cache.
  std::vector<int32_t> changed;
  bool fileOpenTwice = false;  // some file is open in two slots (cacheNoteOpenFiles)
  // Open addressing with linear probing: for each held node its slot and number, and its
  // buffer number (all ones: free), at least twice as many places as buffers.
  std::vector<uint64_t> places;
  std::vector<int32_t> empty;  // empty buffers, a heap with the lowest at the front
  int32_t newest = -1;
  int32_t oldest = -1;
};

// Read access: the node's bytes (record bytes of the slot), read from the file on a miss.
// nullptr when writing back the victim or reading the node fails.
uint8_t* cacheRead(int16_t slot, int32_t node);
// cacheRead, with the buffer's note that its node passed the tree's checks (CacheBuffer::sound),
// which the caller sets once it did; it is cleared when the buffer is refilled or written.
struct CachedNode {
  uint8_t* bytes = nullptr;  // nullptr as for cacheRead
  bool* sound = nullptr;
};
CachedNode cacheReadNode(int16_t slot, int32_t node);
// Write access: a buffer for the node, marked changed; on a miss its old bytes are NOT read and
// the caller must fill the whole node. nullptr when writing back the victim fails.
uint8_t* cacheWrite(int16_t slot, int32_t node);
// Writes back every changed buffer (of every file); they stay in the cache, clean. The buffers
// of a file open in more than one slot are emptied (another slot's copies may be older).
// 0; -1 on a failed write (buffers up to the failure are written; the cache is then left as it
// is).
int16_t cacheFlush();
// Notes whether some file is open in more than one slot; after every open and close of a slot.
void cacheNoteOpenFiles();
// Empties the buffers of one file without writing them (the file is let go unwritten).
void cacheForget(int16_t slot);
// Before the files close together (a database's index files): empties their buffers in one
// pass when no buffer of the cache waits to be written; else leaves them to each file's close.
void cacheLetGo(std::span<const int16_t> slots);
// Index of the buffer that the next miss would use (exposed for tests).
int cacheVictim();
// Sets the number of buffers after writing back and emptying the cache (tests use the few
// buffers of the original design). 0; -1 when the write-back fails.
int16_t cacheSetCapacity(size_t buffers);

}  // namespace venra::engine
