// Steps of an index's cursor to the next and the previous key. The cursor keeps no position
// inside a node: each step compares the keys of the nodes on its path with the current key.
#include "engine/cursor_moves.h"

#include "engine/file_layer.h"
#include "engine/key_compare.h"
#include "engine/key_search.h"
#include "engine/tree_access.h"

namespace venra::engine {
namespace {

// The cursor must stand somewhere in the tree before it can step.
bool cursorPlaced(const Cursor& c) { return c.depth >= 1 && c.depth <= kCursorDepth; }

int32_t answer(FileSlot& s, const NodeEntry& entry, uint8_t* out) {
  setCursorKey(s, entry.key);
  noteEntry(s, entry.key, entry.record);
  giveUserPart(s, entry.key, out);
  return entry.record;
}

// Down from the child through child 0 (next) or the last key's right child (prev) to a leaf,
// which ends up in node.
bool descendToLeaf(int16_t slot, FileSlot& s, int32_t child, bool leftmost, Node& node) {
  Cursor& c = s.cursor;
  if (!pushPath(s, child)) return false;
  for (;;) {
    if (readTreeNode(slot, c.path[c.depth - 1], node) != 0) return false;
    int32_t below = leftmost ? node.child0 : node.rightChild(node.count - 1);
    if (below == 0) return true;
    if (!pushPath(s, below)) return false;
  }
}

// The first part of every step: the index, and the node where the cursor stands in node.
// nullptr with result -1 (failure) or 0 (empty index) when there is no step to make.
FileSlot* stepStart(int16_t slot, Node& node, int32_t& result) {
  FileSlot* s = indexSlot(slot);
  result = s == nullptr ? -1 : 0;
  if (s == nullptr || s->keys == 0) return nullptr;
  result = -1;
  const Cursor& c = s->cursor;
  // A cursor without a path (its tree was split under it) is placed on its key again.
  if (c.depth == 0 && searchStoredKey(slot, c.key) < 0) return nullptr;
  if (!cursorPlaced(c) || readTreeNode(slot, c.path[c.depth - 1], node) != 0) return nullptr;
  return s;
}

constexpr int32_t kRanOff = -2;  // the step passed the last (first) key

// Up the path to the first key beyond the current key in the step's direction.
int32_t climb(int16_t slot, FileSlot& s, Node& node, bool forward, uint8_t* out) {
  Cursor& c = s.cursor;
  for (;;) {
    if (--c.depth == 0) return kRanOff;
    if (readTreeNode(slot, c.path[c.depth - 1], node) != 0) return -1;
    for (int k = 0; k < node.count; ++k) {
      int j = forward ? k : node.count - 1 - k;
      int order = keyCompare(s, node.entries[j].key, c.key);
      if (forward ? order > 0 : order < 0) return answer(s, node.entries[j], out);
    }
  }
}

}  // namespace

int32_t lioNext(int16_t slot, uint8_t* out) {
  int32_t result;
  {
    KeyAreaScope scope;
    Node node;
    FileSlot* s = stepStart(slot, node, result);
    if (s == nullptr) return result;
    const Cursor& c = s->cursor;
    int i = node.count - 1;
    while (i >= 0 && keyCompare(*s, node.entries[i].key, c.key) > 0) --i;
    int32_t child = node.rightChild(i);
    if (child != 0) {
      if (!descendToLeaf(slot, *s, child, true, node)) return -1;
      return answer(*s, node.entries[0], out);
    }
    if (i < node.count - 1) return answer(*s, node.entries[i + 1], out);
    result = climb(slot, *s, node, true, out);
  }
  return result == kRanOff ? lioLast(slot, out) : result;
}

int32_t lioPrev(int16_t slot, uint8_t* out) {
  int32_t result;
  {
    KeyAreaScope scope;
    Node node;
    FileSlot* s = stepStart(slot, node, result);
    if (s == nullptr) return result;
    const Cursor& c = s->cursor;
    int i = 0;
    while (i < node.count && keyCompare(*s, node.entries[i].key, c.key) < 0) ++i;
    if (node.child0 != 0) {
      if (!descendToLeaf(slot, *s, node.leftChild(i), false, node)) return -1;
      return answer(*s, node.entries[node.count - 1], out);
    }
    if (i > 0) return answer(*s, node.entries[i - 1], out);
    result = climb(slot, *s, node, false, out);
  }
  return result == kRanOff ? lioFirst(slot, out) : result;
}

}  // namespace venra::engine
