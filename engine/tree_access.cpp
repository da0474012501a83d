/*
 * Reads the nodes of one index file's tree, searches inside them, and keeps the cursor and
 * sequence hints of its slot. A node comes either as a Node or as a NodeView into the node cache,
 * and both readers refuse a damaged one before a search runs on it. The three searches share one
 * binary search and differ only in how they fetch and compare a key.
 */
#include "engine/tree_access.h"

#include <cstring>

#include "engine/byte_codec.h"
#include "engine/file_layer.h"
#include "engine/key_compare.h"
#include "engine/node_cache.h"

namespace venra::engine {

FileSlot* indexSlot(int16_t slot) {
  FileSlot* s = openSlot(slot);
  return s != nullptr && s->isIndex() ? s : nullptr;
}

int16_t readTreeNode(int16_t slot, int32_t number, Node& node) {
  if (number <= 0) return -1;
  if (readNode(slot, number, node) != 0 || node.count < 1) return -1;
  // A leaf has no children at all, an inner node a child on every side of every key.
  const bool leaf = node.child0 == 0;
  // The first child sets the pattern: with child0 = 0, an entry whose child is 7 makes the node
  // damaged.
  for (int i = 0; i < node.count; ++i)
    if ((node.entries[i].child == 0) != leaf) return -1;
  return 0;
}

// An entry is the key, three bytes of child, then three of record number: with 10-byte keys the
// child starts at byte 10 and the record at 13.
int32_t NodeView::record(int i) const {
  return static_cast<int32_t>(getBe24(key(i) + keyLength + 3));
}

int32_t NodeView::rightChild(int i) const {
  return i < 0 ? child0 : static_cast<int32_t>(getBe24(key(i) + keyLength));
}

int16_t viewTreeNode(int16_t slot, int32_t number, NodeView& view) {
  if (number <= 0) return -1;
  CachedNode cached = cacheReadNode(slot, number);
  if (cached.bytes == nullptr) return -1;
  const uint8_t* bytes = cached.bytes;
  view.bytes = bytes;
  view.keyLength = lioKeyLength(slot);
  view.count = bytes[0];
  view.child0 = static_cast<int32_t>(getBe24(bytes + 1));
  // The count is bounded before any entry is reached through it.
  if (view.count < 1 || view.count > kMaxNodeKeys) return -1;
  if (*cached.sound) return 0;  // checked since it last changed
  const bool leaf = view.child0 == 0;
  for (int i = 0; i < view.count; ++i)
    if ((view.rightChild(i) == 0) != leaf) return -1;
  *cached.sound = true;
  return 0;
}

namespace {

template <typename Compare, typename KeyAt>
NodeSearch binarySearch(int count, KeyAt keyAt, Compare compare) {
  NodeSearch r;
  int lo = 0;
  int hi = count - 1;
  // The body runs before the first test, so count must be at least 1.
  do {
    r.mid = (lo + hi) / 2;
    r.c = compare(keyAt(r.mid));
    // A match takes both branches, which ends the loop with hi just below mid. For a key between
    // entries 2 and 3 of 5, mid goes 2, 3 and hi ends at 2.
    if (r.c <= 0) hi = r.mid - 1;
    if (r.c >= 0) lo = r.mid + 1;
  } while (hi >= lo);
  r.hi = hi;
  return r;
}

}  // namespace

NodeSearch searchNode(const FileSlot& slot, const Node& node, const uint8_t* key) {
  return binarySearch(
      node.count, [&](int i) { return node.entries[i].key; },
      [&](const uint8_t* stored) { return keyCompare(slot, key, stored); });
}

NodeSearch searchView(const FileSlot& slot, const NodeView& view, const uint8_t* key) {
  return binarySearch(
      view.count, [&](int i) { return view.key(i); },
      [&](const uint8_t* stored) { return keyCompare(slot, key, stored); });
}

NodeSearch insertSearchView(FileSlot& slot, const NodeView& view, uint8_t* key, bool& exhausted) {
  return binarySearch(
      view.count, [&](int i) { return view.key(i); },
      [&](const uint8_t* stored) { return insertCompare(slot, key, stored, exhausted); });
}

void setCursorKey(FileSlot& slot, const uint8_t* key) {
  // Cleared first, so a shorter key leaves no old bytes behind; key must not point at the cursor's
  // own key.
  std::memset(slot.cursor.key, 0, sizeof slot.cursor.key);
  std::memcpy(slot.cursor.key, key, slot.size);
}

void clearCursor(FileSlot& slot) { slot.cursor = Cursor{}; }

bool pushPath(FileSlot& slot, int32_t node) {
  Cursor& c = slot.cursor;
  if (c.depth < 0 || c.depth >= kCursorDepth) return false;
  c.path[c.depth++] = node;
  return true;
}

void noteEntry(FileSlot& s, const uint8_t* key, int32_t n) {
  // Record numbers come from the file: hints go only to numbers a database of this many keys
  // plausibly has, so that a damaged node cannot make the table huge.
  const int64_t plausible = 4 * static_cast<int64_t>(s.keys) + 4096;
  if (s.duplicates == 0 || n <= 0 || n > plausible) return;
  std::vector<uint32_t>& seen = s.sequenceSeen;
  // Record 800 in a table of 800 entries makes it 901 long.
  if (seen.size() <= static_cast<size_t>(n))
    seen.resize(static_cast<size_t>(n) + 1 + seen.size() / 8, 0);  // grows by an eighth
  // Stored plus one, because zero means nothing noted; notedSequence takes the one off again.
  seen[n] = sequenceNumber(s, key) + 1;
}

bool notedSequence(const FileSlot& s, int32_t n, uint32_t& sequence) {
  const std::vector<uint32_t>& seen = s.sequenceSeen;
  if (n <= 0 || static_cast<size_t>(n) >= seen.size() || seen[n] == 0) return false;
  sequence = seen[n] - 1;
  return true;
}

void giveUserPart(const FileSlot& slot, const uint8_t* key, uint8_t* out) {
  if (out == nullptr) return;
  int length = userLength(slot);
  std::memcpy(out, key, length);
  // A user part of kMaxKeyLength bytes gets no terminator.
  if (length < kMaxKeyLength) out[length] = 0;
}

}  // namespace venra::engine
