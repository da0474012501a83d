#include "engine/node_cache.h"

#include "engine/engine_state.h"
#include "engine/file_io.h"
#include "engine/file_layer.h"

namespace venra::engine {
namespace {

CacheBuffer* findBuffer(int16_t slot, int32_t node) {
  for (CacheBuffer& b : engine().cache.buffers) {
    if (b.node != 0 && b.node == node && b.slot == slot) return &b;
  }
  return nullptr;
}

void stamp(CacheBuffer& b) { b.stamp = engine().cache.counter++; }

bool writeBack(CacheBuffer& b) {
  if (!b.changed) return true;
  if (lioWrite(b.slot, b.node, b.data) == 0) return false;
  b.changed = false;
  return true;
}

// Only index files pass through the cache, and their nodes always fit a buffer.
bool cacheable(int16_t slot, int32_t node) {
  FileSlot* s = openSlot(slot);
  return s != nullptr && s->isIndex() && node >= 1 && node <= kMaxRecordNumber;
}

}  // namespace

int cacheVictim() {
  NodeCache& cache = engine().cache;
  int victim = 0;
  for (int i = 0; i < kCacheBuffers; ++i) {
    if (cache.buffers[i].node == 0) return i;
    if (cache.buffers[i].stamp < cache.buffers[victim].stamp) victim = i;
  }
  return victim;
}

uint8_t* cacheRead(int16_t slot, int32_t node) {
  if (!cacheable(slot, node)) return nullptr;
  if (CacheBuffer* hit = findBuffer(slot, node)) {
    stamp(*hit);
    return hit->data;
  }
  CacheBuffer& b = engine().cache.buffers[cacheVictim()];
  if (!writeBack(b)) return nullptr;
  if (lioRead(slot, node, b.data) == 0) {
    b = CacheBuffer();
    return nullptr;
  }
  b.slot = slot;
  b.node = node;
  b.changed = false;
  stamp(b);
  return b.data;
}

uint8_t* cacheWrite(int16_t slot, int32_t node) {
  if (!cacheable(slot, node)) return nullptr;
  FileSlot& file = *openSlot(slot);
  CacheBuffer* b = findBuffer(slot, node);
  // The node's original bytes go to the journal now, from a clean buffer when there is one.
  const uint8_t* original = b != nullptr && !b->changed ? b->data : nullptr;
  if (file.journal != nullptr &&
      !journalKeep(*file.journal, file, recordOffset(node, file.recordBytes), file.recordBytes,
                   original)) {
    return nullptr;
  }
  if (b == nullptr) {
    b = &engine().cache.buffers[cacheVictim()];
    if (!writeBack(*b)) return nullptr;
  }
  b->slot = slot;
  b->node = node;
  b->changed = true;
  stamp(*b);
  return b->data;
}

int16_t cacheFlush() {
  NodeCache& cache = engine().cache;
  // Every buffer, not only those before the first empty one: a failed read leaves a hole.
  for (CacheBuffer& b : cache.buffers) {
    if (b.node != 0 && !writeBack(b)) return -1;
  }
  for (CacheBuffer& b : cache.buffers) b = CacheBuffer();
  cache.counter = 1;
  return 0;
}

}  // namespace venra::engine
