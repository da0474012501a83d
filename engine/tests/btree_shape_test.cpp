// Exact shapes of one index's B-tree after insertions and deletions: node numbers, node
// contents and the free list.
#include <gtest/gtest.h>

#include "engine/tests/tree_test_support.h"

namespace venra::engine {
namespace {

using BtreeShape = test::IndexFileTest;

// Keys 010, 020, ... 150 ascending (records 2 ... 16): after 14 node 1 is the full root, the
// 15th splits it around the eighth key.
class FifteenKeys : public BtreeShape {
 protected:
  // An insertion returns the record number of the key, here i + 1, so 080 has record 9. The check
  // at 14 keys runs inside the loop because the next insertion changes root and nodes.
  void SetUp() override {
    openIndex(4, false);
    for (int i = 1; i <= 15; ++i) {
      ASSERT_EQ(insert(numbered(10 * i), i + 1), i + 1);
      if (i == 14) {
        EXPECT_EQ(file().root, 1);
        EXPECT_EQ(keysOf(1).size(), 14u);
      }
    }
  }
};

TEST_F(BtreeShape, FirstKeyMakesNodeOneTheRoot) {
  openIndex(4, false);
  EXPECT_EQ(insert("abc", 2), 2);
  EXPECT_EQ(file().root, 1);
  EXPECT_EQ(file().inUse, 1);
  EXPECT_EQ(file().keys, 1);
  EXPECT_EQ(keysOf(1), std::vector<std::string>{"abc"});
}

// The sibling is allocated before the new root, so the right half is node 2 and the root node 3.
// child0 leads to the keys below 080, the entry's own child to those above it.
TEST_F(FifteenKeys, SplitKeepsSevenMovesSevenAndLiftsTheEighth) {
  EXPECT_EQ(file().inUse, 3);
  EXPECT_EQ(file().keys, 15);
  EXPECT_EQ(file().root, 3);
  EXPECT_EQ(keysOf(1), numberedRange(10, 70, 10));
  EXPECT_EQ(keysOf(2), numberedRange(90, 150, 10));
  EXPECT_EQ(keysOf(3), std::vector<std::string>{"080"});
  Node root = nodeAt(3);
  EXPECT_EQ(root.child0, 1);
  EXPECT_EQ(root.entries[0].child, 2);
  EXPECT_EQ(root.entries[0].record, 9);
  EXPECT_EQ(engine().treeCounters.splits, 1u);
}

// 050 went in as record 6, and that number comes back instead of the offered 99.
TEST_F(FifteenKeys, ExistingKeyWithoutDuplicatesGivesItsRecordAndChangesNothing) {
  EXPECT_EQ(insert("050", 99), 6);
  EXPECT_EQ(file().keys, 15);
  EXPECT_EQ(keysOf(1), numberedRange(10, 70, 10));
}

// The 6 keys left, the separator 080 and the sibling's 7 make 14, exactly one full node, so the
// leaves merge. The root loses its one key and node 1 takes its place.
TEST_F(FifteenKeys, LeftLeafOfSixMergesWithRightLeafOfSevenAndTheRootGoes) {
  EXPECT_EQ(remove("010"), 2);
  EXPECT_EQ(file().root, 1);
  EXPECT_EQ(file().inUse, 1);
  EXPECT_EQ(keysOf(1), numberedRange(20, 150, 10));
  EXPECT_EQ(nodeAt(1).child0, 0);
  // Released last first: node 3 (the old root), then node 2 (the merged sibling).
  EXPECT_EQ(file().freeHead, 3);
  EXPECT_EQ(lioAlloc(slot_), 3);
  EXPECT_EQ(lioAlloc(slot_), 2);
}

// Here 6 + 1 + 10 = 17 keys exceed the 14 of one node, so keys move instead of nodes merging: 8
// stay left, 1 goes up, 8 stay right.
TEST_F(FifteenKeys, LeafOfSixBorrowsFromRightSiblingOfTen) {
  for (int n : {155, 160, 170}) ASSERT_EQ(insert(numbered(n), n), n);
  ASSERT_EQ(keysOf(2).size(), 10u);
  EXPECT_EQ(remove("010"), 2);
  // The separator and one key of the sibling come down; the sibling's second key goes up.
  EXPECT_EQ(keysOf(1), numberedRange(20, 90, 10));
  EXPECT_EQ(keysOf(3), std::vector<std::string>{"100"});
  EXPECT_EQ(keysOf(2),
            (std::vector<std::string>{"110", "120", "130", "140", "150", "155", "160", "170"}));
  EXPECT_EQ(file().inUse, 3);
  EXPECT_EQ(engine().treeCounters.borrowsFromRight, 1u);
}

// Node 2 has no right sibling, so its left one gives. 060 goes up, while 070 and the old separator
// 080 go to the front of node 2.
TEST_F(FifteenKeys, LastLeafOfSixBorrowsFromLeftSiblingOfTen) {
  for (int n : {11, 12, 13}) ASSERT_EQ(insert(numbered(n), n), n);
  ASSERT_EQ(keysOf(1).size(), 10u);
  EXPECT_EQ(remove("150"), 16);
  EXPECT_EQ(keysOf(1),
            (std::vector<std::string>{"010", "011", "012", "013", "020", "030", "040", "050"}));
  EXPECT_EQ(keysOf(3), std::vector<std::string>{"060"});
  EXPECT_EQ(keysOf(2),
            (std::vector<std::string>{"070", "080", "090", "100", "110", "120", "130", "140"}));
  EXPECT_EQ(engine().treeCounters.borrowsFromLeft, 1u);
}

// 7 + 1 + 6 = 14 keys fit in node 1, the left of the pair, so nodes 3 and 2 are released in the
// same order as in a merge from the right.
TEST_F(FifteenKeys, LastLeafOfSixMergesIntoLeftSiblingOfSeven) {
  EXPECT_EQ(remove("150"), 16);
  EXPECT_EQ(file().root, 1);
  EXPECT_EQ(keysOf(1), numberedRange(10, 140, 10));
  EXPECT_EQ(file().freeHead, 3);
  EXPECT_EQ(lioAlloc(slot_), 3);
  EXPECT_EQ(lioAlloc(slot_), 2);
}

TEST_F(FifteenKeys, InnerKeyGivesWayToItsPredecessor) {
  for (int n : {11, 12, 13}) ASSERT_EQ(insert(numbered(n), n), n);
  EXPECT_EQ(remove("080"), 9);
  // 070 leaves the left leaf (10 keys, no underflow) for the root and keeps 080's right child.
  EXPECT_EQ(keysOf(3), std::vector<std::string>{"070"});
  EXPECT_EQ(nodeAt(3).entries[0].child, 2);
  EXPECT_EQ(keysOf(1), (std::vector<std::string>{"010", "011", "012", "013", "020", "030", "040",
                                                 "050", "060"}));
  EXPECT_EQ(engine().treeCounters.predecessorSwaps, 1u);
}

TEST_F(FifteenKeys, MissingKeyDeletesNothing) {
  EXPECT_EQ(remove("055"), 0);
  EXPECT_EQ(file().keys, 15);
  EXPECT_EQ(file().inUse, 3);
}

// Root 0 stands for an empty tree, where deleting or finding a key gives 0 and not the error -1.
TEST_F(BtreeShape, DeletingTheLastKeyReleasesTheRoot) {
  openIndex(4, false);
  ASSERT_EQ(insert("abc", 2), 2);
  EXPECT_EQ(remove("abc"), 2);
  EXPECT_EQ(file().root, 0);
  EXPECT_EQ(file().inUse, 0);
  EXPECT_EQ(file().keys, 0);
  EXPECT_EQ(remove("abc"), 0);
  EXPECT_EQ(lioFind(slot_, key("abc").data()), 0);
}

// The first key of its text gets sequence number 0; a later duplicate takes the next number of a
// counter shared by the whole file, hence s + 1 and s + 2. The records 4, 9, 7 show that order
// follows insertion, not record number.
TEST_F(BtreeShape, DuplicatesGetRisingSequenceNumbersAndKeepInsertionOrder) {
  openIndex(5, true);
  ASSERT_EQ(insert("zz", 2), 2);
  ASSERT_EQ(insert("zz", 3), 3);  // uses sequence number 1
  const uint32_t s = file().lastSequence;
  for (int32_t record : {4, 9, 7}) ASSERT_EQ(insert("same", record), record);
  KeyAreaScope scope;
  Node root;
  ASSERT_EQ(readNode(slot_, file().root, root), 0);
  ASSERT_EQ(root.count, 5);
  EXPECT_EQ(sequenceNumber(file(), root.entries[0].key), 0u);
  EXPECT_EQ(sequenceNumber(file(), root.entries[1].key), s + 1);
  EXPECT_EQ(sequenceNumber(file(), root.entries[2].key), s + 2);
  EXPECT_EQ(lioFind(slot_, key("same").data()), 4);
  EXPECT_EQ(lioNext(slot_, nullptr), 9);
  EXPECT_EQ(lioNext(slot_, nullptr), 7);
  EXPECT_EQ(lioNext(slot_, nullptr), 2);
}

// With 3 and 4 still present, the new key may not take the freed sequence number 0, or record 5
// would be found before them.
TEST_F(BtreeShape, DuplicateOfADeletedFirstStillSortsLast) {
  openIndex(5, true);
  for (int32_t record : {2, 3, 4}) ASSERT_EQ(insert("same", record), record);
  EXPECT_EQ(remove("same"), 2);  // the oldest duplicate
  ASSERT_EQ(insert("same", 5), 5);
  EXPECT_EQ(lioFind(slot_, key("same").data()), 3);
  EXPECT_EQ(lioNext(slot_, nullptr), 4);
  EXPECT_EQ(lioNext(slot_, nullptr), 5);
}

// "other" still goes in because the first key of its text has sequence number 0 and needs nothing
// from the exhausted counter.
TEST_F(BtreeShape, NoSequenceNumberLeftRefusesTheDuplicateOnly) {
  openIndex(5, true);
  ASSERT_EQ(insert("same", 2), 2);
  file().lastSequence = kMaxSequenceNumber;
  EXPECT_EQ(insert("same", 3), -1);
  EXPECT_EQ(file().keys, 1);
  EXPECT_EQ(insert("other", 4), 4);
}

// 0x1000000 is the first number that needs a 25th bit. Record numbers start at 1, so 0 is refused
// as well.
TEST_F(BtreeShape, RecordNumbersBeyondTwentyFourBitsAreRefused) {
  openIndex(5, false);
  EXPECT_EQ(insert("a", 0x1000000), -1);
  EXPECT_EQ(insert("a", 0), -1);
  EXPECT_EQ(file().keys, 0);
}

// A cursor stands on the inserted key even when the insertion split nodes.
TEST_F(FifteenKeys, CursorStandsOnAKeyInsertedBySplitting) {
  // 011 to 017 fill node 1 to 14 keys and 018 splits it, lifting 017. 019 then lands in the new
  // leaf between 018 and 020, so a step forward from it must give 020.
  for (int n = 11; n <= 19; ++n) ASSERT_EQ(insert(numbered(n), n), n);  // splits node 1
  EXPECT_GE(engine().treeCounters.splits, 2u);
  uint8_t out[kKeyBufferBytes];
  EXPECT_EQ(lioNext(slot_, out), 20 / 10 + 1);  // 020 is record 3
  EXPECT_STREQ(reinterpret_cast<char*>(out), "020");
}

}  // namespace
}  // namespace venra::engine
