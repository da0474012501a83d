// Deletion from one index's B-tree: a key in an inner node gives way to its predecessor; a node
// left with 6 keys borrows from a sibling, or merges with a sibling of 7 keys, and the underflow
// travels up until a node has keys enough or the root loses its last key.
#include "engine/btree_delete.h"

#include <cstring>

#include "engine/file_layer.h"
#include "engine/key_compare.h"
#include "engine/key_search.h"
#include "engine/tree_access.h"

namespace venra::engine {
namespace {

constexpr int kUnderfull = kHalfOrder - 1;  // keys of a node that just fell below the minimum

// One deletion's state: the index, the stored key being removed, and what the levels below
// hand up.
struct Deletion {
  int16_t slot;
  FileSlot& s;
  uint8_t key[kKeyBufferBytes] = {};  // the stored key being removed, sequence number and all
  bool underflow = false;             // the node just changed below holds too few keys
  int32_t foundRecord = 0;            // the record number of the key removed
  int keyLength() const { return s.size; }
};

// Moves entry from..to-1 of a node one place down, over entry from-1.
void closeGap(Node& n, int from, int to, int k) {
  for (int i = from; i < to; ++i) copyEntry(n.entries[i - 1], n.entries[i], k);
}

// A (node a, 6 keys) is the right child of p's entry c (child 0 when c = -1): refill it from a
// sibling, or merge the two. p itself is written by the caller.
int fixChild(Deletion& d, Node& p, int32_t a, int c) {
  const int k = d.keyLength();
  TreeCounters& counters = engine().treeCounters;
  Node an;
  Node bn;
  if (readTreeNode(d.slot, a, an) != 0 || an.count != kUnderfull) return -1;
  if (c + 1 < p.count) {  // a right sibling exists
    ++c;
    int32_t b = p.entries[c].child;
    if (readTreeNode(d.slot, b, bn) != 0 || bn.count < kHalfOrder) return -1;
    const int m = bn.count;
    const int borrow = (m - kUnderfull) / 2;
    copyEntry(an.entries[kUnderfull], p.entries[c], k);
    an.entries[kUnderfull].child = bn.child0;
    if (borrow > 0) {
      for (int i = 0; i <= borrow - 2; ++i) copyEntry(an.entries[kHalfOrder + i], bn.entries[i], k);
      copyEntry(p.entries[c], bn.entries[borrow - 1], k);
      p.entries[c].child = b;
      bn.child0 = bn.entries[borrow - 1].child;
      for (int i = borrow; i < m; ++i) copyEntry(bn.entries[i - borrow], bn.entries[i], k);
      bn.count = static_cast<int16_t>(m - borrow);
      an.count = static_cast<int16_t>(kUnderfull + borrow);
      d.underflow = false;
      ++counters.borrowsFromRight;
      if (writeNode(d.slot, b, bn) != 0) return -1;
      return writeNode(d.slot, a, an);
    }
    for (int i = 0; i < kHalfOrder; ++i) copyEntry(an.entries[kHalfOrder + i], bn.entries[i], k);
    closeGap(p, c + 1, p.count, k);
    an.count = kMaxNodeKeys;
    --p.count;
    if (lioFree(d.slot, b) != 0) return -1;
    d.underflow = p.count < kHalfOrder;
    ++counters.mergesWithRight;
    return writeNode(d.slot, a, an);
  }
  // a is p's last child: the left sibling gives.
  int32_t b = p.rightChild(c - 1);
  if (readTreeNode(d.slot, b, bn) != 0 || bn.count < kHalfOrder) return -1;
  int m = bn.count + 1;
  const int borrow = (m - kHalfOrder) / 2;
  if (borrow > 0) {
    for (int i = kUnderfull - 1; i >= 0; --i) copyEntry(an.entries[i + borrow], an.entries[i], k);
    copyEntry(an.entries[borrow - 1], p.entries[c], k);
    an.entries[borrow - 1].child = an.child0;
    m -= borrow;
    for (int i = 0; i <= borrow - 2; ++i) copyEntry(an.entries[i], bn.entries[m + i], k);
    an.child0 = bn.entries[m - 1].child;
    copyEntry(p.entries[c], bn.entries[m - 1], k);
    p.entries[c].child = a;
    bn.count = static_cast<int16_t>(m - 1);
    an.count = static_cast<int16_t>(kUnderfull + borrow);
    d.underflow = false;
    ++counters.borrowsFromLeft;
    if (writeNode(d.slot, a, an) != 0) return -1;
    return writeNode(d.slot, b, bn);
  }
  copyEntry(bn.entries[kHalfOrder], p.entries[c], k);
  bn.entries[kHalfOrder].child = an.child0;
  for (int i = 0; i < kUnderfull; ++i) copyEntry(bn.entries[kHalfOrder + 1 + i], an.entries[i], k);
  bn.count = kMaxNodeKeys;
  --p.count;
  if (lioFree(d.slot, a) != 0) return -1;
  d.underflow = p.count < kHalfOrder;
  ++counters.mergesWithLeft;
  return writeNode(d.slot, b, bn);
}

// Entry m of x gives way to the greatest key below subtree root s, which takes over its right
// child. depth counts the levels walked, to stop in a damaged tree that leads back into itself.
int replaceByPredecessor(Deletion& d, int32_t sNumber, Node& x, int m, int depth) {
  const int k = d.keyLength();
  if (depth >= kCursorDepth) return -1;
  Node sn;
  if (readTreeNode(d.slot, sNumber, sn) != 0) return -1;
  const int last = sn.count - 1;
  int32_t r = sn.entries[last].child;
  if (r != 0) {
    if (replaceByPredecessor(d, r, x, m, depth + 1) != 0) return -1;
    if (!d.underflow) return 0;
    if (fixChild(d, sn, r, last) != 0) return -1;
    return writeNode(d.slot, sNumber, sn);
  }
  int32_t keepChild = x.entries[m].child;
  copyEntry(x.entries[m], sn.entries[last], k);
  x.entries[m].child = keepChild;
  --sn.count;
  d.underflow = sn.count < kHalfOrder;
  ++engine().treeCounters.predecessorSwaps;
  return writeNode(d.slot, sNumber, sn);
}

int deleteAt(Deletion& d, int32_t x, Node& node, int depth) {
  if (depth >= kCursorDepth) return -1;
  NodeSearch r = searchNode(d.s, node, d.key);
  int32_t child = node.rightChild(r.hi);
  if (r.c == 0) {
    d.foundRecord = node.entries[r.mid].record;
    --d.s.keys;
    if (child == 0) {
      closeGap(node, r.mid + 1, node.count, d.keyLength());
      --node.count;
      d.underflow = node.count < kHalfOrder;
    } else {
      if (replaceByPredecessor(d, child, node, r.mid, depth + 1) != 0) return -1;
      if (d.underflow && fixChild(d, node, child, r.hi) != 0) return -1;
    }
    return writeNode(d.slot, x, node);
  }
  d.underflow = false;
  if (child == 0) return 0;  // not in the tree
  Node below;
  if (readTreeNode(d.slot, child, below) != 0) return -1;
  if (deleteAt(d, child, below, depth + 1) != 0) return -1;
  if (!d.underflow) return 0;
  if (fixChild(d, node, child, r.hi) != 0) return -1;
  return writeNode(d.slot, x, node);
}

int32_t deleteCursorKey(int16_t slot, FileSlot& s) {
  KeyAreaScope scope;
  Deletion d{slot, s};
  std::memcpy(d.key, s.cursor.key, sizeof d.key);
  clearCursor(s);
  Node root;
  if (readTreeNode(slot, s.root, root) != 0) return -1;
  if (deleteAt(d, s.root, root, 0) != 0) return -1;
  if (d.underflow) {
    if (root.count == 0) {
      int32_t old = s.root;
      s.root = root.child0;
      if (lioFree(slot, old) != 0) return -1;
      ++engine().treeCounters.rootsReleased;
    } else if (writeNode(slot, s.root, root) != 0) {
      return -1;
    }
  }
  return d.foundRecord;
}

}  // namespace

int32_t lioDelete(int16_t slot, const uint8_t* key) {
  FileSlot* s = indexSlot(slot);
  if (s == nullptr) return -1;
  if (s->keys == 0) return 0;
  if (key != nullptr) {
    int32_t r = lioFind(slot, key);
    if (r <= 0) return r;
  }
  return deleteCursorKey(slot, *s);
}

}  // namespace venra::engine
