// Steps of an index's cursor to the next and the previous key. The cursor keeps no position
// inside a node: each step compares the keys of the nodes on its path with the current key.
#include "engine/file_layer.h"
#include "engine/index_ops.h"
#include "engine/key_compare.h"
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

}  // namespace

int32_t lioNext(int16_t slot, uint8_t* out) {
  bool atEnd = false;
  {
    KeyAreaScope scope;
    FileSlot* s = indexSlot(slot);
    if (s == nullptr) return -1;
    if (s->keys == 0) return 0;
    Cursor& c = s->cursor;
    if (!cursorPlaced(c)) return -1;
    Node node;
    if (readTreeNode(slot, c.path[c.depth - 1], node) != 0) return -1;
    int i = node.count - 1;
    while (i >= 0 && keyCompare(*s, node.entries[i].key, c.key) > 0) --i;
    int32_t child = node.rightChild(i);
    if (child != 0) {
      if (!descendToLeaf(slot, *s, child, true, node)) return -1;
      return answer(*s, node.entries[0], out);
    }
    if (i < node.count - 1) return answer(*s, node.entries[i + 1], out);
    for (;;) {
      if (--c.depth == 0) {
        atEnd = true;
        break;
      }
      if (readTreeNode(slot, c.path[c.depth - 1], node) != 0) return -1;
      for (int j = 0; j < node.count; ++j)
        if (keyCompare(*s, node.entries[j].key, c.key) > 0) return answer(*s, node.entries[j], out);
    }
  }
  return atEnd ? lioLast(slot, out) : -1;
}

int32_t lioPrev(int16_t slot, uint8_t* out) {
  bool atStart = false;
  {
    KeyAreaScope scope;
    FileSlot* s = indexSlot(slot);
    if (s == nullptr) return -1;
    if (s->keys == 0) return 0;
    Cursor& c = s->cursor;
    if (!cursorPlaced(c)) return -1;
    Node node;
    if (readTreeNode(slot, c.path[c.depth - 1], node) != 0) return -1;
    int i = 0;
    while (i < node.count && keyCompare(*s, node.entries[i].key, c.key) < 0) ++i;
    if (node.child0 != 0) {
      if (!descendToLeaf(slot, *s, node.leftChild(i), false, node)) return -1;
      return answer(*s, node.entries[node.count - 1], out);
    }
    if (i > 0) return answer(*s, node.entries[i - 1], out);
    for (;;) {
      if (--c.depth == 0) {
        atStart = true;
        break;
      }
      if (readTreeNode(slot, c.path[c.depth - 1], node) != 0) return -1;
      for (int j = node.count - 1; j >= 0; --j)
        if (keyCompare(*s, node.entries[j].key, c.key) < 0) return answer(*s, node.entries[j], out);
    }
  }
  return atStart ? lioFirst(slot, out) : -1;
}

}  // namespace venra::engine
