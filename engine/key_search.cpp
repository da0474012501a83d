// Searches of one index: the shared descent, exact, partial and per-record finds, first and last.
#include "engine/key_search.h"

#include <cstring>

#include "engine/cursor_moves.h"
#include "engine/file_layer.h"
#include "engine/key_compare.h"
#include "engine/tree_access.h"

namespace venra::engine {
namespace {

// The descent, which only looks at the nodes on its way (NodeView); the cursor's path ends at
// the node where it stopped.
int32_t descend(int16_t slot, FileSlot& s, const uint8_t* key, bool keepSequence = false) {
  uint8_t searchKey[kKeyBufferBytes] = {};
  std::memcpy(searchKey, key, s.size);
  if (s.duplicates != 0 && !keepSequence) setSequenceNumber(s, searchKey, 0);
  clearCursor(s);
  pushPath(s, s.root);
  if (s.inUse == 0) return 0;
  int32_t number = s.root;
  NodeView view;
  for (;;) {
    if (viewTreeNode(slot, number, view) != 0) return -1;
    NodeSearch r = searchView(s, view, searchKey);
    if (r.c == 0) {
      setCursorKey(s, searchKey);
      noteEntry(s, view.key(r.mid), view.record(r.mid));
      return view.record(r.mid);
    }
    number = view.rightChild(r.hi);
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
  FileSlot* s = indexSlot(slot);
  if (s == nullptr) return -1;
  return descend(slot, *s, key);
}

int32_t searchStoredKey(int16_t slot, const uint8_t* key) {
  FileSlot* s = indexSlot(slot);
  if (s == nullptr) return -1;
  return descend(slot, *s, key, true);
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
    FileSlot* s = indexSlot(slot);
    if (s == nullptr) return -1;
    if (s->keys == 0) return 0;
    if (descend(slot, *s, key) < 0) return -1;
    const int length = userLength(*s);
    Cursor& c = s->cursor;
    NodeView view;
    for (; c.depth > 0; --c.depth) {
      if (viewTreeNode(slot, c.path[c.depth - 1], view) != 0) return -1;
      for (int i = 0; i < view.count; ++i) {
        if (textCompare(key, view.key(i), length) <= 0) {
          setCursorKey(*s, view.key(i));
          noteEntry(*s, view.key(i), view.record(i));
          giveUserPart(*s, view.key(i), out);
          return view.record(i);
        }
      }
    }
  }
  return lioLast(slot, out);
}

namespace {

// Seeks record n's entry under the sequence number it was last seen with; false when none was
// noted or the entry there is another record's.
bool seekNoted(int16_t slot, FileSlot& s, const uint8_t* key, int32_t n) {
  uint32_t sequence = 0;
  if (s.duplicates == 0 || s.keys == 0 || !notedSequence(s, n, sequence)) return false;
  uint8_t stored[kKeyBufferBytes] = {};
  std::memcpy(stored, key, userLength(s));
  setSequenceNumber(s, stored, sequence);
  return searchStoredKey(slot, stored) == n;
}

// Notes the entries after the cursor's in the leaf where it stands that still have the user
// part of key, and leaves the cursor on the last of them, so that a walk over a long run of
// duplicates reads each leaf once. How many were noted (previous: the last one's record).
int32_t noteRestOfLeaf(int16_t slot, FileSlot& s, const uint8_t* key, int32_t n, bool& seen,
                       int32_t& previous) {
  const Cursor& c = s.cursor;
  NodeView view;
  if (c.depth < 1 || c.depth > kCursorDepth || viewTreeNode(slot, c.path[c.depth - 1], view) != 0 ||
      view.child0 != 0) {
    return 0;
  }
  int i = 0;
  while (i < view.count && keyCompare(s, view.key(i), c.key) != 0) ++i;
  int last = i;
  while (last + 1 < view.count && textCompare(view.key(last + 1), key, userLength(s)) == 0) {
    ++last;
    noteEntry(s, view.key(last), view.record(last));
    seen = seen || view.record(last) == n;
  }
  if (i == view.count || last == i) return 0;
  setCursorKey(s, view.key(last));
  previous = view.record(last);
  return last - i;
}

// Steps from the first duplicate of the user part (found by lioFind: r) to the last, so that
// every entry of the run gets noted; whether record n was among them. A damaged tree cannot
// make this walk longer than the index has keys.
bool walkDuplicates(int16_t slot, FileSlot& s, const uint8_t* key, int32_t r, int32_t n) {
  bool seen = r == n;
  int32_t previous = r;
  for (int32_t steps = 0; steps < s.keys; ++steps) {
    steps += noteRestOfLeaf(slot, s, key, n, seen, previous);
    r = lioNext(slot, nullptr);
    if (r <= 0 || r == previous || textCompare(s.cursor.key, key, userLength(s)) != 0) break;
    seen = seen || r == n;
    previous = r;
  }
  return seen;
}

}  // namespace

int32_t lioFindRecord(int16_t slot, const uint8_t* key, int32_t n) {
  FileSlot* s = indexSlot(slot);
  if (s == nullptr) return 0;
  if (seekNoted(slot, *s, key, n)) return n;
  int32_t r = lioFind(slot, key);
  if (r == -1) return 0;
  if (s->duplicates == 0) return r == n ? n : 0;
  if (r == 0) return 0;
  // The whole run of duplicates is walked once and noted, so that finding any other record of
  // it later is one seek: thousands of records may share one key.
  if (!walkDuplicates(slot, *s, key, r, n)) return 0;
  if (seekNoted(slot, *s, key, n)) return n;
  // Not reachable by its sequence number (a damaged tree): walk to it.
  r = lioFind(slot, key);
  int32_t previous = r;
  for (int32_t steps = 0; r != n; ++steps) {
    if (r <= 0 || steps >= s->keys) return 0;
    r = lioNext(slot, nullptr);
    if (r == -1 || textCompare(s->cursor.key, key, userLength(*s)) != 0 || r == previous) return 0;
    previous = r;
  }
  return n;
}

int32_t lioFirst(int16_t slot, uint8_t* out) { return outermost(slot, out, false); }
int32_t lioLast(int16_t slot, uint8_t* out) { return outermost(slot, out, true); }

}  // namespace venra::engine
