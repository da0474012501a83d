// Insertion into one index's B-tree (half-order 7): the key goes into its leaf; a full node
// splits around the eighth of its 15 keys, which a carried entry takes up to the parent.
#include "engine/btree_insert.h"

#include <cstring>

#include "engine/file_layer.h"
#include "engine/key_compare.h"
#include "engine/node_cache.h"
#include "engine/tree_access.h"

namespace venra::engine {
namespace {

// One insertion's state: the index, the key on its way down (it takes its sequence number on
// the way), and what the levels below hand up.
struct Insertion {
  int16_t slot;
  FileSlot& s;
  int32_t record;                     // record number the key is inserted for
  uint8_t key[kKeyBufferBytes] = {};  // the key being inserted
  bool carrying = false;              // a carried entry comes up from the level below
  bool sequencesExhausted = false;    // an equal key met with no sequence number left
  int32_t foundRecord = 0;            // the record inserted, or the one an equal key had
  int keyLength() const { return s.size; }
};

// Puts `incoming` into x after position p (-1: before entry 0). When x is full it splits: x
// keeps the seven lowest of the 15 keys, a new node the seven highest, and the middle one
// goes up in `carried` (the insertion stays carrying).
int putEntry(Insertion& in, Node& x, int p, const CarriedEntry& incoming, CarriedEntry& carried) {
  const int k = in.keyLength();
  if (x.count < kMaxNodeKeys) {
    ++x.count;
    in.carrying = false;
    for (int i = x.count - 1; i > p + 1; --i) copyEntry(x.entries[i], x.entries[i - 1], k);
    copyEntry(x.entries[p + 1], incoming, k);
    return 0;
  }
  Node y;
  int32_t yNumber = newNode(in.slot, y);
  if (yNumber <= 0) return -1;
  ++engine().treeCounters.splits;
  if (p < kHalfOrder) {
    if (p == kHalfOrder - 1) {
      carried = incoming;
    } else {
      copyEntry(carried, x.entries[kHalfOrder - 1], k);
      for (int i = kHalfOrder - 1; i >= p + 2; --i) copyEntry(x.entries[i], x.entries[i - 1], k);
      copyEntry(x.entries[p + 1], incoming, k);
    }
    for (int i = 0; i < kHalfOrder; ++i) copyEntry(y.entries[i], x.entries[kHalfOrder + i], k);
  } else {
    const int q = p - kHalfOrder;
    copyEntry(carried, x.entries[kHalfOrder], k);
    for (int i = 0; i < q; ++i) copyEntry(y.entries[i], x.entries[kHalfOrder + 1 + i], k);
    copyEntry(y.entries[q], incoming, k);
    for (int i = q + 1; i < kHalfOrder; ++i) copyEntry(y.entries[i], x.entries[kHalfOrder + i], k);
  }
  x.count = kHalfOrder;
  y.count = kHalfOrder;
  y.child0 = carried.child;
  carried.child = yNumber;
  return writeNode(in.slot, yNumber, y);
}

// Puts `incoming` into node x after position p where x has room, in place in its buffer
// (insertEncodedEntry). 1: x goes the long way (it is full, or not
// checked since it entered the cache); 0: done; -1 on failure.
int putEntryInPlace(Insertion& in, int32_t x, int p, const CarriedEntry& incoming) {
  CachedNode cached = cacheReadNode(in.slot, x);
  if (cached.bytes == nullptr) return -1;
  const int count = cached.bytes[0];
  if (!*cached.sound || count >= kMaxNodeKeys) return 1;
  uint8_t* data = cacheWrite(in.slot, x);  // the same buffer, now changed
  if (data == nullptr) return -1;
  const int k = in.keyLength();
  insertEncodedEntry(std::span(data, nodeBytes(k)), k, p + 1, incoming);
  in.carrying = false;
  return 0;
}

// Inserts below node x (0: below a leaf, where the new entry starts out as the carried entry).
// The search only looks at x where it lies in the cache; an entry that comes up from below
// goes into it in place, and x is decoded only when it splits.
int insertAt(Insertion& in, int32_t x, CarriedEntry& carried) {
  if (x == 0) {
    if (in.sequencesExhausted) return -1;
    std::memcpy(carried.key, in.key, sizeof carried.key);
    carried.record = in.record;
    carried.child = 0;
    in.carrying = true;
    setCursorKey(in.s, in.key);
    ++in.s.keys;
    in.foundRecord = in.record;
    return 0;
  }
  NodeView view;
  if (viewTreeNode(in.slot, x, view) != 0) return -1;
  NodeSearch r = insertSearchView(in.s, view, in.key, in.sequencesExhausted);
  if (r.c == 0) {
    in.foundRecord = view.record(r.mid);
    setCursorKey(in.s, in.key);
    in.carrying = false;
    return 0;
  }
  int32_t child = view.rightChild(r.hi);
  if (child != 0 && !pushPath(in.s, child)) return -1;
  CarriedEntry up;
  if (insertAt(in, child, up) != 0) return -1;
  if (!in.carrying) return 0;
  int placed = putEntryInPlace(in, x, r.hi, up);
  if (placed <= 0) return placed;
  Node node;
  if (readTreeNode(in.slot, x, node) != 0) return -1;
  if (putEntry(in, node, r.hi, up, carried) != 0) return -1;
  return writeNode(in.slot, x, node);
}

int32_t insertKey(int16_t slot, FileSlot& s, const uint8_t* key, int32_t n) {
  KeyAreaScope scope;
  engine().nodeAllocated = false;
  Insertion in{slot, s, n};
  std::memcpy(in.key, key, s.size);
  if (s.duplicates != 0) setSequenceNumber(s, in.key, 0);
  clearCursor(s);
  pushPath(s, s.root);
  CarriedEntry rootCarry;
  int32_t rootNumber = s.inUse != 0 ? s.root : 0;
  if (insertAt(in, rootNumber, rootCarry) != 0) return -1;
  if (in.carrying) {
    Node top;
    int32_t topNumber = newNode(slot, top);
    if (topNumber <= 0) return -1;
    top.count = 1;
    top.child0 = rootNumber;
    copyEntry(top.entries[0], rootCarry, s.size);
    if (writeNode(slot, topNumber, top) != 0) return -1;
    s.root = topNumber;
    ++engine().treeCounters.newRoots;
  }
  return in.foundRecord;
}

}  // namespace

int32_t lioInsert(int16_t slot, const uint8_t* key, int32_t n) {
  FileSlot* s = indexSlot(slot);
  if (s == nullptr || n <= 0 || n > kMaxRecordNumber) return -1;
  int32_t r = insertKey(slot, *s, key, n);
  if (r == n) noteEntry(*s, s->cursor.key, n);
  // Splits left the cursor's path behind; it still holds the stored key, sequence number and
  // all, and the next step finds its way to it again (most cursors are placed anew first).
  if (r > 0 && engine().nodeAllocated) s->cursor.depth = 0;
  return r;
}

}  // namespace venra::engine
