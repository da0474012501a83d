#pragma once
// Small pieces shared by the searches, steps, insertion and deletion of one index file.

#include <cstdint>

#include "engine/engine_state.h"
#include "engine/key_area_pool.h"
#include "engine/node_format.h"

namespace venra::engine {

// Releases the key area pool when the index operation that declares it ends.
struct KeyAreaScope {
  KeyAreaScope() = default;
  KeyAreaScope(const KeyAreaScope&) = delete;
  KeyAreaScope& operator=(const KeyAreaScope&) = delete;
  ~KeyAreaScope() { releaseKeyAreas(); }
};

// The open index file in slot, or nullptr.
FileSlot* indexSlot(int16_t slot);

// Reads a node of the tree. Besides the failures of readNode, node number 0, a node without
// keys and a node with children on some sides only count as a damaged index: -1.
int16_t readTreeNode(int16_t slot, int32_t number, Node& node);

// A node of the tree as it lies in the node cache, for a search that only looks: its keys are
// compared where they lie, nothing is copied. Valid until the next access to the cache.
struct NodeView {
  const uint8_t* bytes = nullptr;
  int keyLength = 0;
  int count = 0;
  int32_t child0 = 0;
  const uint8_t* key(int i) const {
    return bytes + kNodeEntriesOffset + i * nodeEntryBytes(keyLength);
  }
  int32_t record(int i) const;
  int32_t rightChild(int i) const;  // i = -1: child 0
};
// Reads a node of the tree into a view, with the checks of readTreeNode.
int16_t viewTreeNode(int16_t slot, int32_t number, NodeView& view);

// Where the binary search in one node ended: c the last compare, key[mid] the last key compared,
// entry hi the last key below the search key (-1: none).
struct NodeSearch {
  int mid = 0;
  int hi = -1;
  int c = 0;
};
NodeSearch searchNode(const FileSlot& slot, const Node& node, const uint8_t* key);
NodeSearch searchView(const FileSlot& slot, const NodeView& view, const uint8_t* key);
// The same with the compare of lioInsert's descent, which may give key its sequence number
// (raising `exhausted` when none is left).
NodeSearch insertSearchView(FileSlot& slot, const NodeView& view, uint8_t* key, bool& exhausted);

// The cursor's current key becomes key (key length bytes, the rest zero).
void setCursorKey(FileSlot& slot, const uint8_t* key);
// Clears the cursor's path and current key.
void clearCursor(FileSlot& slot);
// Appends a node to the cursor's path; false when the path is full (a tree that deep, or one
// that leads back into itself, is damaged).
bool pushPath(FileSlot& slot, int32_t node);
// Remembers under which stored key (its sequence number) record n's entry stands in an index
// with duplicates.
void noteEntry(FileSlot& s, const uint8_t* key, int32_t n);
// The sequence number noted for record n; false when none was.
bool notedSequence(const FileSlot& s, int32_t n, uint32_t& sequence);

// out (when given, at least 60 bytes) receives the user part of key and a terminator.
void giveUserPart(const FileSlot& slot, const uint8_t* key, uint8_t* out);

}  // namespace venra::engine
