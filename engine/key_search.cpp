// Searches of one index: the shared descent, exact, partial and per-record finds, first and last.
#include "engine/key_search.h"

#include <cstring>

#include "engine/cursor_moves.h"
#include "engine/file_layer.h"
#include "engine/key_compare.h"
#include "engine/tree_access.h"

namespace venra::engine {
namespace {

// The descent; on success node holds the node where it stopped (path[depth - 1]).
int32_t descend(int16_t slot, FileSlot& s, const uint8_t* key, Node& node,
                bool keepSequence = false) {
  uint8_t searchKey[kKeyBufferBytes] = {};
  std::memcpy(searchKey, key, s.size);
  if (s.duplicates != 0 && !keepSequence) setSequenceNumber(s, searchKey, 0);
  clearCursor(s);
  pushPath(s, s.root);
  if (s.inUse == 0) return 0;
  int32_t number = s.root;
  for (;;) {
    if (readTreeNode(slot, number, node) != 0) return -1;
    NodeSearch r = searchNode(s, node, searchKey);
    if (r.c == 0) {
      setCursorKey(s, searchKey);
      noteEntry(s, node.entries[r.mid].key, node.entries[r.mid].record);
      return node.entries[r.mid].record;
    }
    number = node.rightChild(r.hi);
    if (number == 0) {
      setCursorKey(s, searchKey);
      return 0;
    }
    if (!pushPath(s, number)) return -1;
  }
}

// lioFirst (leftmost) and lioLast (rightmost).
int32_t outermost(int16_t slot, uint8_t* out, bool last) {
  KeyAreaScope scope;
  FileSlot* s = indexSlot(slot);
  if (s == nullptr) return -1;
  if (s->keys == 0) return 0;
  clearCursor(*s);
  Node node;
  int32_t number = s->root;
  for (;;) {
    if (!pushPath(*s, number) || readTreeNode(slot, number, node) != 0) return -1;
    int32_t child = last ? node.rightChild(node.count - 1) : node.child0;
    if (child == 0) break;
    number = child;
  }
  const NodeEntry& answer = node.entries[last ? node.count - 1 : 0];
  setCursorKey(*s, answer.key);
  noteEntry(*s, answer.key, answer.record);
  giveUserPart(*s, answer.key, out);
  return answer.record;
}

}  // namespace

int32_t searchIndex(int16_t slot, const uint8_t* key) {
  KeyAreaScope scope;
  FileSlot* s = indexSlot(slot);
  if (s == nullptr) return -1;
  Node node;
  return descend(slot, *s, key, node);
}

int32_t searchStoredKey(int16_t slot, const uint8_t* key) {
  KeyAreaScope scope;
  FileSlot* s = indexSlot(slot);
  if (s == nullptr) return -1;
  Node node;
  return descend(slot, *s, key, node, true);
}

int32_t lioFind(int16_t slot, const uint8_t* key) {
  FileSlot* s = indexSlot(slot);
  if (s == nullptr) return -1;
  if (s->keys == 0) return 0;
  int32_t r = searchIndex(slot, key);
  if (r != 0 || s->duplicates == 0) return r;
  // The search stopped just before the first stored duplicate of the user part, if any.
  r = lioNext(slot, nullptr);
  if (r < 0) return -1;
  return textCompare(s->cursor.key, key, userLength(*s)) == 0 ? r : 0;
}

int32_t lioFindPartial(int16_t slot, const uint8_t* key, uint8_t* out) {
  {
    KeyAreaScope scope;
    FileSlot* s = indexSlot(slot);
    if (s == nullptr) return -1;
    if (s->keys == 0) return 0;
    Node node;
    if (descend(slot, *s, key, node) < 0) return -1;
    const int length = userLength(*s);
    Cursor& c = s->cursor;
    for (bool first = true; c.depth > 0; first = false) {
      if (!first) {
        if (--c.depth == 0) break;
        if (readTreeNode(slot, c.path[c.depth - 1], node) != 0) return -1;
      }
      for (int i = 0; i < node.count; ++i) {
        if (textCompare(key, node.entries[i].key, length) <= 0) {
          setCursorKey(*s, node.entries[i].key);
          noteEntry(*s, node.entries[i].key, node.entries[i].record);
          giveUserPart(*s, node.entries[i].key, out);
          return node.entries[i].record;
        }
      }
    }
  }
  return lioLast(slot, out);
}

int32_t lioFindRecord(int16_t slot, const uint8_t* key, int32_t n) {
  FileSlot* s = indexSlot(slot);
  if (s == nullptr) return 0;
  uint32_t sequence = 0;
  if (s->duplicates != 0 && s->keys != 0 && notedSequence(*s, n, sequence)) {
    // Seek the entry under the sequence number it was last seen with.
    uint8_t stored[kKeyBufferBytes] = {};
    std::memcpy(stored, key, userLength(*s));
    setSequenceNumber(*s, stored, sequence);
    if (searchStoredKey(slot, stored) == n) return n;
  }
  int32_t r = lioFind(slot, key);
  if (r == -1) return 0;
  if (s->duplicates == 0) return r == n ? n : 0;
  // Walk the duplicates of the user part; a damaged tree cannot make this walk longer than
  // the index has keys.
  int32_t previous = r;
  for (int32_t steps = 0; r != n; ++steps) {
    if (steps >= s->keys) return 0;
    r = lioNext(slot, nullptr);
    if (r == -1 || textCompare(s->cursor.key, key, userLength(*s)) != 0 || r == previous) return 0;
    previous = r;
  }
  return n;
}

int32_t lioFirst(int16_t slot, uint8_t* out) { return outermost(slot, out, false); }
int32_t lioLast(int16_t slot, uint8_t* out) { return outermost(slot, out, true); }

}  // namespace venra::engine
