#include "engine/node_cache.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <functional>

#include "engine/engine_state.h"
#include "engine/file_io.h"
#include "engine/file_layer.h"

namespace venra::engine {
namespace {

// What a place holds: the node's key (slot and node number) above its buffer number, so that a
// look-up compares places without reaching into the buffers.
constexpr uint64_t kFreePlace = ~uint64_t{0};

uint32_t placeKey(int16_t slot, int32_t node) {
  return (static_cast<uint32_t>(static_cast<uint16_t>(slot)) << 24) |
         (static_cast<uint32_t>(node) & 0xFFFFFFu);
}

uint64_t placeOfBuffer(uint32_t key, int32_t buffer) {
  return (static_cast<uint64_t>(key) << 32) | static_cast<uint32_t>(buffer);
}

int32_t bufferAt(uint64_t place) { return static_cast<int32_t>(place & 0xFFFFFFFFu); }

size_t homeOf(const NodeCache& cache, uint32_t key) {
  return static_cast<size_t>((key * 0x9E3779B97F4A7C15ull) >> 32) & (cache.places.size() - 1);
}

// The place that holds the node's buffer, or the free place where the probe ended.
size_t placeOf(const NodeCache& cache, int16_t slot, int32_t node) {
  const size_t mask = cache.places.size() - 1;
  const uint32_t key = placeKey(slot, node);
  size_t i = homeOf(cache, key);
  for (;;) {
    uint64_t place = cache.places[i];
    if (place == kFreePlace || static_cast<uint32_t>(place >> 32) == key) return i;
    i = (i + 1) & mask;
  }
}

CacheBuffer* findBuffer(int16_t slot, int32_t node) {
  NodeCache& cache = engine().cache;
  if (cache.places.empty()) return nullptr;
  uint64_t place = cache.places[placeOf(cache, slot, node)];
  return place == kFreePlace ? nullptr : &cache.buffers[bufferAt(place)];
}

// Takes the buffer's node out of the places; the probe runs after it move back to stay reachable.
void unplace(const CacheBuffer& b) {
  NodeCache& cache = engine().cache;
  const size_t mask = cache.places.size() - 1;
  size_t hole = placeOf(cache, b.slot, b.node);
  if (cache.places[hole] == kFreePlace) return;
  cache.places[hole] = kFreePlace;
  for (size_t i = (hole + 1) & mask; cache.places[i] != kFreePlace; i = (i + 1) & mask) {
    size_t home = homeOf(cache, static_cast<uint32_t>(cache.places[i] >> 32));
    // The entry stays when its home lies cyclically in (hole, i].
    bool stays = hole < i ? (home > hole && home <= i) : (home > hole || home <= i);
    if (stays) continue;
    cache.places[hole] = cache.places[i];
    cache.places[i] = kFreePlace;
    hole = i;
  }
}

int32_t indexOf(const CacheBuffer& b) {
  return static_cast<int32_t>(&b - engine().cache.buffers.data());
}

uint8_t* bytesOf(const CacheBuffer& b) {
  return engine().cache.bytes.get() + static_cast<size_t>(indexOf(b)) * kCacheBufferBytes;
}

void unlink(CacheBuffer& b) {
  NodeCache& cache = engine().cache;
  (b.newer >= 0 ? cache.buffers[b.newer].older : cache.newest) = b.older;
  (b.older >= 0 ? cache.buffers[b.older].newer : cache.oldest) = b.newer;
  b.newer = b.older = -1;
}

// The buffer becomes the most recently used one. One used again while among the newest
// sixteenth of the buffers stays where it is, so that the nodes every search passes (the upper
// levels of the trees) are not moved at each visit; a small cache keeps the exact order.
void stamp(CacheBuffer& b) {
  NodeCache& cache = engine().cache;
  if (b.stamp != 0 && cache.counter - b.stamp <= cache.capacity / 16) return;
  b.stamp = cache.counter++;
  int32_t i = indexOf(b);
  if (cache.newest == i) return;
  if (b.newer >= 0 || b.older >= 0 || cache.oldest == i) unlink(b);
  b.older = cache.newest;
  if (cache.newest >= 0) cache.buffers[cache.newest].newer = i;
  cache.newest = i;
  if (cache.oldest < 0) cache.oldest = i;
}

// The empty buffers form a heap with the lowest on top: a whole file's buffers freed at its close
// cost a logarithm each, not a move of the list.
void pushEmpty(int32_t i) {
  std::vector<int32_t>& list = engine().cache.empty;
  list.push_back(i);
  std::push_heap(list.begin(), list.end(), std::greater<int32_t>());
}

void popEmpty() {
  std::vector<int32_t>& list = engine().cache.empty;
  std::pop_heap(list.begin(), list.end(), std::greater<int32_t>());
  list.pop_back();
}

// Empties a buffer that holds a node: out of the use order and the look-up, onto the empty list.
void empty(CacheBuffer& b) {
  if (b.node == 0) return;
  unlink(b);
  unplace(b);
  b.slot = 0;
  b.node = 0;
  b.changed = false;
  b.sound = false;
  b.stamp = 0;
  pushEmpty(indexOf(b));
}

bool writeBack(CacheBuffer& b) {
  if (!b.changed) return true;
  if (lioWrite(b.slot, b.node, bytesOf(b)) == 0) return false;
  b.changed = false;
  return true;
}

// Only index files pass through the cache, and their nodes always fit a buffer.
bool cacheable(int16_t slot, int32_t node) {
  FileSlot* s = openSlot(slot);
  return s != nullptr && s->isIndex() && node >= 1 && node <= kMaxRecordNumber;
}

// The victim written back and emptied, ready to take a node; nullptr when the write-back fails.
CacheBuffer* takeVictim() {
  NodeCache& cache = engine().cache;
  if (cache.bytes == nullptr) {
    cache.buffers.reserve(cache.capacity);
    // Not touched here: a page of it becomes resident when a buffer on it is first used.
    cache.bytes.reset(new uint8_t[cache.capacity * kCacheBufferBytes]);
    size_t places = 1;
    while (places < 2 * cache.capacity) places *= 2;
    cache.places.assign(places, kFreePlace);
  }
  int victim = cacheVictim();
  if (victim == static_cast<int>(cache.buffers.size())) {
    cache.buffers.emplace_back();
    std::memset(bytesOf(cache.buffers.back()), 0, kCacheBufferBytes);
    return &cache.buffers.back();
  }
  CacheBuffer& b = cache.buffers[victim];
  if (!writeBack(b)) return nullptr;
  empty(b);
  popEmpty();  // the victim itself: the lowest empty one, or the one just emptied
  return &b;
}

void markChanged(CacheBuffer& b) {
  if (b.changed) return;
  b.changed = true;
  engine().cache.changed.push_back(indexOf(b));
}

// A node enters a buffer taken by takeVictim (empty: not sound, not stamped).
void fill(CacheBuffer& b, int16_t slot, int32_t node, bool changed) {
  b.slot = slot;
  b.node = node;
  b.changed = false;
  if (changed) markChanged(b);
  NodeCache& cache = engine().cache;
  cache.places[placeOf(cache, slot, node)] = placeOfBuffer(placeKey(slot, node), indexOf(b));
  stamp(b);
}

}  // namespace

int cacheVictim() {
  const NodeCache& cache = engine().cache;
  if (!cache.empty.empty()) return cache.empty.front();
  if (cache.buffers.size() < cache.capacity) return static_cast<int>(cache.buffers.size());
  return cache.oldest;
}

CachedNode cacheReadNode(int16_t slot, int32_t node) {
  if (!cacheable(slot, node)) return {};
  if (CacheBuffer* hit = findBuffer(slot, node)) {
    stamp(*hit);
    return {bytesOf(*hit), &hit->sound};
  }
  CacheBuffer* b = takeVictim();
  if (b == nullptr) return {};
  if (lioRead(slot, node, bytesOf(*b)) == 0) {
    pushEmpty(indexOf(*b));  // the buffer stays empty
    return {};
  }
  fill(*b, slot, node, false);
  return {bytesOf(*b), &b->sound};
}

uint8_t* cacheRead(int16_t slot, int32_t node) { return cacheReadNode(slot, node).bytes; }

uint8_t* cacheWrite(int16_t slot, int32_t node) {
  if (!cacheable(slot, node)) return nullptr;
  FileSlot& file = *openSlot(slot);
  CacheBuffer* b = findBuffer(slot, node);
  // The node's original bytes go to the journal now, from a clean buffer when there is one.
  const uint8_t* original = b != nullptr && !b->changed ? bytesOf(*b) : nullptr;
  if (file.journal != nullptr &&
      !journalKeep(*file.journal, file, recordOffset(node, file.recordBytes), file.recordBytes,
                   original)) {
    return nullptr;
  }
  if (b != nullptr) {
    markChanged(*b);
    b->sound = false;
    stamp(*b);
    return bytesOf(*b);
  }
  b = takeVictim();
  if (b == nullptr) return nullptr;
  fill(*b, slot, node, true);
  return bytesOf(*b);
}

namespace {

// Whether another open slot has the same file open.
bool fileOpenTwice(int16_t slot) {
  const FileSlot* s = openSlot(slot);
  if (s == nullptr) return false;
  for (int16_t i = 0; i < kMaxFiles; ++i) {
    const FileSlot& other = engine().slots[i];
    if (i != slot && other.open() && other.device == s->device && other.inode == s->inode)
      return true;
  }
  return false;
}

}  // namespace

int16_t cacheFlush() {
  NodeCache& cache = engine().cache;
  // In file order: nodes new since the last flush then extend their file front to back, with
  // no holes for the file system to fill in first.
  // A buffer listed twice lies next to itself once sorted.
  std::vector<int32_t>& changed = cache.changed;
  std::sort(changed.begin(), changed.end(), [&cache](int32_t a, int32_t b) {
    const CacheBuffer& x = cache.buffers[a];
    const CacheBuffer& y = cache.buffers[b];
    if (x.slot != y.slot) return x.slot < y.slot;
    return x.node != y.node ? x.node < y.node : a < b;
  });
  changed.erase(std::unique(changed.begin(), changed.end()), changed.end());
  for (int32_t i : changed) {
    CacheBuffer& b = cache.buffers[i];
    if (b.node != 0 && !writeBack(b)) return -1;
  }
  changed.clear();
  if (cache.fileOpenTwice) {
    for (CacheBuffer& b : cache.buffers) {
      if (b.node != 0 && fileOpenTwice(b.slot)) empty(b);
    }
  }
  return 0;
}

void cacheNoteOpenFiles() {
  bool twice = false;
  for (int16_t i = 0; i < kMaxFiles && !twice; ++i) twice = fileOpenTwice(i);
  engine().cache.fileOpenTwice = twice;
}

namespace {

// Empties the buffers of the files in `forget` (by slot number) without writing them. A close
// lets go of up to every buffer at once: when no other file's buffer stays, the cache starts
// afresh; else the buffers leave the use order one by one, and the look-up and the empty heap
// are built anew from what stays.
void forgetFiles(const std::array<bool, kMaxFiles>& forget) {
  NodeCache& cache = engine().cache;
  const auto forgotten = [&forget](const CacheBuffer& b) {
    return b.slot >= 0 && b.slot < kMaxFiles && forget[static_cast<size_t>(b.slot)];
  };
  size_t mine = 0, others = 0;
  for (const CacheBuffer& b : cache.buffers) {
    if (b.node != 0) ++(forgotten(b) ? mine : others);
  }
  if (mine == 0) return;
  std::fill(cache.places.begin(), cache.places.end(), kFreePlace);
  cache.empty.clear();
  if (others == 0) {
    cache.buffers.clear();
    cache.changed.clear();
    cache.newest = cache.oldest = -1;
    return;
  }
  for (CacheBuffer& b : cache.buffers) {
    if (b.node != 0 && forgotten(b)) {
      unlink(b);
      b = CacheBuffer();
    }
    if (b.node == 0) {
      cache.empty.push_back(indexOf(b));
    } else {
      cache.places[placeOf(cache, b.slot, b.node)] =
          placeOfBuffer(placeKey(b.slot, b.node), indexOf(b));
    }
  }
  std::make_heap(cache.empty.begin(), cache.empty.end(), std::greater<int32_t>());
}

}  // namespace

void cacheForget(int16_t slot) {
  if (slot < 0 || slot >= kMaxFiles) return;
  std::array<bool, kMaxFiles> forget{};
  forget[static_cast<size_t>(slot)] = true;
  forgetFiles(forget);
}

void cacheLetGo(std::span<const int16_t> slots) {
  NodeCache& cache = engine().cache;
  for (int32_t i : cache.changed) {
    if (cache.buffers[i].changed) return;  // written at the files' closes, not dropped here
  }
  std::array<bool, kMaxFiles> forget{};
  for (int16_t slot : slots) {
    if (slot >= 0 && slot < kMaxFiles) forget[static_cast<size_t>(slot)] = true;
  }
  forgetFiles(forget);
}

int16_t cacheSetCapacity(size_t buffers) {
  if (cacheFlush() != 0) return -1;
  // Every buffer goes, clean or not.
  NodeCache& cache = engine().cache;
  cache = NodeCache();
  cache.capacity = std::max<size_t>(1, buffers);
  cacheNoteOpenFiles();
  return 0;
}

}  // namespace venra::engine
