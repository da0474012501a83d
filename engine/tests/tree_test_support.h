#pragma once
// Helpers of the B-tree tests: a single index file driven through the index operations, and
// the keys of its nodes as text.

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "engine/btree_delete.h"
#include "engine/btree_insert.h"
#include "engine/cursor_moves.h"
#include "engine/file_layer.h"
#include "engine/key_compare.h"
#include "engine/key_search.h"
#include "engine/node_format.h"
#include "engine/tests/engine_test_support.h"
#include "engine/tree_access.h"

namespace venra::engine::test {

// One index file, open for the whole test.
class IndexFileTest : public EngineTest {
 protected:
  void openIndex(int16_t keyLength, bool duplicates) {
    ASSERT_EQ(lioCreate("tree.nx0", keyLength, kFileKindIndex, duplicates ? 1 : 0), 0);
    slot_ = lioOpen("tree.nx0");
    ASSERT_GE(slot_, 0);
  }
  FileSlot& file() { return *openSlot(slot_); }

  // A key buffer holding text (zero-padded to the key length).
  static std::vector<uint8_t> key(const std::string& text) {
    std::vector<uint8_t> bytes(kKeyBufferBytes, 0);
    std::memcpy(bytes.data(), text.data(), std::min(text.size(), bytes.size() - 1));
    return bytes;
  }
  int32_t insert(const std::string& text, int32_t record) {
    return lioInsert(slot_, key(text).data(), record);
  }
  int32_t remove(const std::string& text) { return lioDelete(slot_, key(text).data()); }

  // The user parts of node n's keys.
  std::vector<std::string> keysOf(int32_t n) {
    KeyAreaScope scope;
    Node node;
    std::vector<std::string> keys;
    if (readNode(slot_, n, node) != 0) return {"<unreadable>"};
    for (int i = 0; i < node.count; ++i)
      keys.emplace_back(
          reinterpret_cast<const char*>(node.entries[i].key),
          strnlen(reinterpret_cast<const char*>(node.entries[i].key), userLength(file())));
    return keys;
  }
  Node nodeAt(int32_t n) {
    KeyAreaScope scope;
    Node node;
    EXPECT_EQ(readNode(slot_, n, node), 0);
    for (NodeEntry& e : node.entries) e.key = nullptr;  // the areas go with the scope
    return node;
  }

  // "010", "020", ...: keys of three digits.
  static std::string numbered(int n) {
    char text[8];
    std::snprintf(text, sizeof text, "%03d", n);
    return text;
  }
  static std::vector<std::string> numberedRange(int from, int to, int step) {
    std::vector<std::string> keys;
    for (int n = from; n <= to; n += step) keys.push_back(numbered(n));
    return keys;
  }

  int16_t slot_ = -1;
};

}  // namespace venra::engine::test
