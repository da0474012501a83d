// Insertion into one index's B-tree (half-order 7): the key goes into its leaf; a full node
// splits around the eighth of its 15 keys, which a carried entry takes up to the parent.
#include <cstring>

#include "engine/file_layer.h"
#include "engine/index_ops.h"
#include "engine/key_compare.h"
#include "engine/tree_access.h"

namespace venra::engine {
namespace {

struct Insertion {
  int16_t slot;
  FileSlot& s;
  TreeScratch& t;
  int keyLength() const { return s.size; }
};

// Puts `incoming` into x after position p (-1: before entry 0). When x is full it splits: x
// keeps the seven lowest of the 15 keys, a new node the seven highest, and the middle one
// goes up in `carried` (the pending flag stays on).
int putEntry(Insertion& in, Node& x, int p, const CarriedEntry& incoming, CarriedEntry& carried) {
  const int k = in.keyLength();
  if (x.count < kMaxNodeKeys) {
    ++x.count;
    in.t.pending = false;
    for (int i = x.count - 1; i > p + 1; --i) copyEntry(x.entries[i], x.entries[i - 1], k);
    copyEntry(x.entries[p + 1], incoming, k);
    return 0;
  }
  Node y;
  int32_t yNumber = newNode(in.slot, y);
  if (yNumber <= 0) return -1;
  ++in.t.counters.splits;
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

// Inserts below node x (0: below a leaf, where the new entry starts out as the carried entry).
int insertAt(Insertion& in, int32_t x, Node& node, CarriedEntry& carried) {
  TreeScratch& t = in.t;
  if (x == 0) {
    if (t.sequencesExhausted) return -1;
    std::memcpy(carried.key, t.searchKey, sizeof carried.key);
    carried.record = t.insertRecord;
    carried.child = 0;
    t.pending = true;
    setCursorKey(in.s, t.searchKey);
    ++in.s.keys;
    t.foundRecord = t.insertRecord;
    return 0;
  }
  NodeSearch r = insertSearchNode(in.s, node, t.searchKey);
  if (r.c == 0) {
    t.foundRecord = node.entries[r.mid].record;
    setCursorKey(in.s, t.searchKey);
    t.pending = false;
    return 0;
  }
  int32_t child = node.rightChild(r.hi);
  Node below;
  if (child != 0 && (!pushPath(in.s, child) || readTreeNode(in.slot, child, below) != 0)) return -1;
  CarriedEntry up;
  if (insertAt(in, child, below, up) != 0) return -1;
  if (!t.pending) return 0;
  if (putEntry(in, node, r.hi, up, carried) != 0) return -1;
  return writeNode(in.slot, x, node);
}

// Clears insert mode however the insertion ends.
struct InsertMode {
  explicit InsertMode(TreeScratch& t) : t_(t) {
    t_.insertMode = true;
    t_.sequencesExhausted = false;
  }
  ~InsertMode() { t_.insertMode = false; }
  TreeScratch& t_;
};

int32_t insertKey(int16_t slot, FileSlot& s, const uint8_t* key, int32_t n) {
  KeyAreaScope scope;
  EngineState& e = engine();
  TreeScratch& t = e.tree;
  InsertMode mode(t);
  e.nodeAllocated = false;
  uint8_t copy[kKeyBufferBytes] = {};
  std::memcpy(copy, key, s.size);
  std::memcpy(t.searchKey, copy, sizeof copy);
  if (s.duplicates != 0) setSequenceNumber(s, t.searchKey, 0);
  t.foundRecord = 0;
  t.insertRecord = n;
  t.pending = false;
  clearCursor(s);
  pushPath(s, s.root);
  Insertion in{slot, s, t};
  Node root;
  int32_t rootNumber = s.inUse != 0 ? s.root : 0;
  if (rootNumber != 0 && readTreeNode(slot, rootNumber, root) != 0) return -1;
  if (insertAt(in, rootNumber, root, t.rootCarry) != 0) return -1;
  if (t.pending) {
    if (rootNumber != 0 && writeNode(slot, rootNumber, root) != 0) return -1;
    Node top;
    int32_t topNumber = newNode(slot, top);
    if (topNumber <= 0) return -1;
    top.count = 1;
    top.child0 = rootNumber;
    copyEntry(top.entries[0], t.rootCarry, s.size);
    if (writeNode(slot, topNumber, top) != 0) return -1;
    s.root = topNumber;
    ++t.counters.newRoots;
  }
  return t.foundRecord;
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
