#include "engine/node_cache.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "engine/file_layer.h"
#include "engine/key_area_pool.h"
#include "engine/node_format.h"
#include "engine/tests/engine_test_support.h"

namespace venra::engine {
namespace {

using test::fileBytes;

constexpr int kKeyLength = 3;
// One count byte, 3 bytes for child0 and 14 entries of 9 bytes (key, child and record number, 3
// each) make 130; the node is one byte longer.
constexpr int kNode = nodeBytes(kKeyLength);  // 131

constexpr int kFewBuffers = 5;

// An index file of key length 3 whose nodes 1 ... 8 hold their own number in every byte, seen
// through a cache of five buffers.
class NodeCacheTest : public test::EngineTest {
 protected:
  void SetUp() override {
    ASSERT_EQ(cacheSetCapacity(kFewBuffers), 0);
    ASSERT_EQ(lioCreate("x", kKeyLength, kFileKindIndex, 0), 0);
    slot_ = lioOpen("x");
    ASSERT_GE(slot_, 0);
    std::vector<uint8_t> node(kNode);
    for (int32_t n = 1; n <= 8; ++n) {
      ASSERT_EQ(lioAlloc(slot_), n);
      std::memset(node.data(), n, kNode);
      ASSERT_EQ(lioWrite(slot_, n, node.data()), kNode);
    }
    engine().slots[slot_].root = 1;  // counts a reopen accepts
    engine().slots[slot_].keys = 1;
  }
  // Closing first writes back the changed nodes before the capacity is restored. A test that
  // closes slot_ itself has to open it again for this.
  void TearDown() override {
    EXPECT_EQ(lioClose(slot_), 0);
    EXPECT_EQ(cacheSetCapacity(kCacheBuffers), 0);
  }

  // Reads the file directly, past the cache. Nodes count from 1, so node 3 starts 2 * 131 = 262
  // bytes after the header.
  uint8_t onDisk(int32_t n) { return fileBytes("x")[kHeaderBytes + (n - 1) * kNode]; }
  int32_t cached(int buffer) { return engine().cache.buffers[buffer].node; }

  int16_t slot_ = -1;
};

TEST_F(NodeCacheTest, FillsEmptyBuffersFirstThenEvictsLeastRecentlyUsed) {
  for (int32_t n = 1; n <= 5; ++n) {
    EXPECT_EQ(cacheVictim(), n - 1);
    ASSERT_NE(cacheRead(slot_, n), nullptr);
  }
  ASSERT_NE(cacheRead(slot_, 1), nullptr);  // hit: node 1 becomes the most recent
  // Node n went into buffer n - 1, so victim 1 is the buffer of node 2. Without the hit on node 1
  // it would have been buffer 0.
  EXPECT_EQ(cacheVictim(), 1);              // node 2 is now the least recently used
  uint8_t* data = cacheRead(slot_, 6);
  ASSERT_NE(data, nullptr);
  EXPECT_EQ(data[0], 6);
  EXPECT_EQ(cached(1), 6);
  for (int i : {0, 2, 3, 4}) EXPECT_EQ(cached(i), i + 1);
}

TEST_F(NodeCacheTest, EvictionOfCleanNodesWritesNothing) {
  ASSERT_EQ(lioFlush(slot_), 0);
  std::vector<uint8_t> before = fileBytes("x");
  for (int32_t n = 1; n <= 6; ++n) ASSERT_NE(cacheRead(slot_, n), nullptr);
  EXPECT_EQ(fileBytes("x"), before);
}

TEST_F(NodeCacheTest, ChangedNodeReachesTheFileWhenEvicted) {
  uint8_t* data = cacheWrite(slot_, 3);
  ASSERT_NE(data, nullptr);
  std::memset(data, 0x33, kNode);
  for (int32_t n : {4, 5, 6, 7}) ASSERT_NE(cacheRead(slot_, n), nullptr);
  EXPECT_EQ(onDisk(3), 3);                  // still only in the cache
  ASSERT_NE(cacheRead(slot_, 8), nullptr);  // node 3 is the victim
  EXPECT_EQ(onDisk(3), 0x33);
  EXPECT_EQ(cacheRead(slot_, 3)[1], 0x33);
}

// On a miss cacheWrite hands out the buffer without loading the node: node 2 is filled with 2 on
// disk but shows 0 here. A caller that changes just part of a node must bring it in with cacheRead
// first.
TEST_F(NodeCacheTest, WriteAccessOnAMissDoesNotReadTheFile) {
  ASSERT_NE(cacheRead(slot_, 1), nullptr);
  uint8_t* data = cacheWrite(slot_, 2);  // lands in an empty buffer: no read
  EXPECT_EQ(data[0], 0);
  uint8_t* again = cacheWrite(slot_, 1);  // hit: its data is kept
  EXPECT_EQ(again[0], 1);
}

TEST_F(NodeCacheTest, FlushWritesBackAndKeepsCleanCopies) {
  std::memset(cacheWrite(slot_, 2), 0x22, kNode);
  ASSERT_NE(cacheRead(slot_, 1), nullptr);
  ASSERT_EQ(cacheFlush(), 0);
  EXPECT_EQ(onDisk(2), 0x22);
  EXPECT_EQ(cached(0), 2);
  EXPECT_EQ(cached(1), 1);
  for (const CacheBuffer& b : engine().cache.buffers) EXPECT_FALSE(b.changed);
  // A second flush writes nothing; the copies serve reads without the file.
  engine().seam.logging = true;
  ASSERT_EQ(cacheFlush(), 0);
  EXPECT_TRUE(engine().seam.log.empty());
  engine().seam.logging = false;
  std::vector<uint8_t> bytes = fileBytes("x");
  bytes[kHeaderBytes + kNode] = 0x77;  // node 2 changed behind the cache's back
  test::writeFileBytes("x", bytes);
  EXPECT_EQ(cacheRead(slot_, 2)[0], 0x22);
}

// Copies belong to a slot, so a copy kept in the second slot would still show 3 after the first
// slot's flush. The flush drops it, and the second slot reads 0x33 from the file.
TEST_F(NodeCacheTest, AFileOpenInTwoSlotsKeepsNoCopiesOverAFlush) {
  ASSERT_EQ(lioFlush(slot_), 0);
  int16_t second = lioOpen("x");
  ASSERT_GE(second, 0);
  ASSERT_EQ(cacheRead(second, 3)[0], 3);
  std::memset(cacheWrite(slot_, 3), 0x33, kNode);
  ASSERT_EQ(lioFlush(slot_), 0);
  EXPECT_EQ(cacheRead(second, 3)[0], 0x33);  // read again after the other slot's commit
  EXPECT_EQ(lioClose(second), 0);
}

TEST_F(NodeCacheTest, FailedReadLeavesAHoleThatFlushStillLooksPast) {
  std::memset(cacheWrite(slot_, 1), 0x11, kNode);
  // The file ends at node 8. The failed read must not leave the buffer marked as node 100: the
  // next miss, node 2, takes buffer 1, and the flush then writes the three changed nodes.
  ASSERT_EQ(cacheRead(slot_, 100), nullptr);  // past the end: buffer 1 stays empty
  std::memset(cacheWrite(slot_, 2), 0x22, kNode);
  std::memset(cacheWrite(slot_, 4), 0x44, kNode);
  ASSERT_EQ(cached(1), 2);
  ASSERT_EQ(cacheFlush(), 0);
  EXPECT_EQ(onDisk(1), 0x11);
  EXPECT_EQ(onDisk(2), 0x22);
  EXPECT_EQ(onDisk(4), 0x44);
}

TEST_F(NodeCacheTest, RefusesDataFilesAndNodeZero) {
  ASSERT_EQ(lioCreate("d", 2000, kFileKindData, 0), 0);
  int16_t data = lioOpen("d");
  EXPECT_EQ(cacheRead(data, 1), nullptr);
  EXPECT_EQ(cacheWrite(data, 1), nullptr);
  // Node numbers start at 1; in a node, 0 stands for no child.
  EXPECT_EQ(cacheRead(slot_, 0), nullptr);
  EXPECT_EQ(lioClose(data), 0);
}

TEST_F(NodeCacheTest, AfterCloseTheIndexHoldsEveryChange) {
  std::memset(cacheWrite(slot_, 5), 0x55, kNode);
  ASSERT_EQ(lioClose(slot_), 0);
  EXPECT_EQ(onDisk(5), 0x55);
  slot_ = lioOpen("x");
  ASSERT_GE(slot_, 0);
}

// A file's close lets go of its buffers alone: the other file's nodes stay found where they
// are, and the buffers it left are taken lowest first.
TEST_F(NodeCacheTest, ClosingOneFileKeepsTheOthersNodes) {
  ASSERT_EQ(lioCreate("y", kKeyLength, kFileKindIndex, 0), 0);
  const int16_t other = lioOpen("y");
  ASSERT_GE(other, 0);
  std::vector<uint8_t> node(kNode, 0x77);
  for (int32_t n = 1; n <= 2; ++n) {
    ASSERT_EQ(lioAlloc(other), n);
    ASSERT_EQ(lioWrite(other, n, node.data()), kNode);
  }
  engine().slots[other].root = 1;
  engine().slots[other].keys = 1;
  // Buffers 0 ... 4: x1, y1, x2, y2, x3.
  for (int32_t n = 1; n <= 3; ++n) {
    ASSERT_NE(cacheRead(slot_, n), nullptr);
    if (n < 3) {
      ASSERT_NE(cacheRead(other, n), nullptr);
    }
  }
  ASSERT_EQ(lioClose(other), 0);
  EXPECT_EQ(cacheVictim(), 1);
  for (int32_t n = 1; n <= 3; ++n) {
    const uint8_t* bytes = cacheRead(slot_, n);
    ASSERT_NE(bytes, nullptr);
    EXPECT_EQ(bytes[0], n);
  }
  EXPECT_EQ(cacheVictim(), 1);  // those were hits
  for (int i : {0, 2, 4}) EXPECT_EQ(cached(i), i / 2 + 1);
  ASSERT_NE(cacheRead(slot_, 4), nullptr);
  EXPECT_EQ(cached(1), 4);
  EXPECT_EQ(cacheVictim(), 3);
}

TEST_F(NodeCacheTest, LettingGoDropsNothingWhileABufferWaitsToBeWritten) {
  ASSERT_NE(cacheRead(slot_, 1), nullptr);
  std::memset(cacheWrite(slot_, 2), 0x22, kNode);
  const int16_t slots[] = {slot_};
  cacheLetGo(slots);
  EXPECT_EQ(cached(0), 1);
  EXPECT_EQ(cached(1), 2);
  ASSERT_EQ(cacheFlush(), 0);
  EXPECT_EQ(onDisk(2), 0x22);
  cacheLetGo(slots);  // only clean copies now: the cache starts afresh
  EXPECT_TRUE(engine().cache.buffers.empty());
  EXPECT_EQ(cacheVictim(), 0);
  const uint8_t* bytes = cacheRead(slot_, 2);
  ASSERT_NE(bytes, nullptr);
  EXPECT_EQ(bytes[0], 0x22);
}

// Nodes: the disk layout, unpacked form and access through the cache.
using NodeFormat = NodeCacheTest;

TEST_F(NodeFormat, LeafWithTwoKeysHasTheDocumentedBytes) {
  Node node;
  ASSERT_EQ(newNode(slot_, node), 9);
  node.count = 2;
  std::memcpy(node.entries[0].key, "AB", 3);
  node.entries[0].record = 2;
  std::memcpy(node.entries[1].key, "CD", 3);
  node.entries[1].record = 3;
  // writeNode changes the cached node, so the flush is needed before the file is read. The key
  // areas hold the node's keys and may go once it is encoded.
  ASSERT_EQ(writeNode(slot_, 9, node), 0);
  releaseKeyAreas();
  ASSERT_EQ(cacheFlush(), 0);

  std::vector<uint8_t> bytes = fileBytes("x");
  ASSERT_EQ(bytes.size(), kHeaderBytes + 9 * kNode);
  std::vector<uint8_t> stored(bytes.begin() + kHeaderBytes + 8 * kNode, bytes.end());
  std::vector<uint8_t> expected(kNode, 0);
  const uint8_t head[] = {0x02, 0,    0,    0,    0x41, 0x42, 0, 0, 0, 0, 0,
                          0,    0x02, 0x43, 0x44, 0,    0,    0, 0, 0, 0, 0x03};
  std::memcpy(expected.data(), head, sizeof head);
  EXPECT_EQ(stored, expected);
}

TEST_F(NodeFormat, ChildrenAndRecordNumbersAreBigEndian24Bit) {
  Node node;
  // Each entry gets the key length plus one spare byte, here 14 * 4 = 56 bytes in all.
  uint8_t area[kMaxNodeKeys * (kKeyLength + 1)] = {};
  pointKeysInto(node, area, kKeyLength);
  node.count = 1;
  node.child0 = 0x010203;
  std::memcpy(node.entries[0].key, "xyz", 3);
  node.entries[0].child = 0x040506;
  node.entries[0].record = 0xFFFFFE;
  // The 0xEE filling makes it visible whether encodeNode clears the bytes behind the last entry.
  std::vector<uint8_t> bytes(kNode, 0xEE);
  encodeNode(node, kKeyLength, bytes);
  const uint8_t head[] = {1, 1, 2, 3, 'x', 'y', 'z', 4, 5, 6, 0xFF, 0xFF, 0xFE};
  EXPECT_TRUE(std::equal(std::begin(head), std::end(head), bytes.begin()));
  EXPECT_EQ(bytes[kNode - 1], 0);

  Node back;
  uint8_t backArea[kMaxNodeKeys * (kKeyLength + 1)] = {};
  pointKeysInto(back, backArea, kKeyLength);
  ASSERT_TRUE(decodeNode(bytes, kKeyLength, back));
  EXPECT_EQ(back.child0, 0x010203);
  EXPECT_EQ(back.entries[0].child, 0x040506);
  EXPECT_EQ(back.entries[0].record, 0xFFFFFE);
  EXPECT_EQ(std::memcmp(back.entries[0].key, "xyz", 3), 0);
  EXPECT_EQ(back.entries[0].key[3], 0);  // spare byte of the key area
  EXPECT_EQ(backArea + 4, back.entries[1].key);
}

TEST_F(NodeFormat, ReadNodeRefusesACountAbove14) {
  uint8_t* data = cacheWrite(slot_, 2);
  std::memset(data, 0, kNode);
  data[0] = 15;
  Node node;
  EXPECT_EQ(readNode(slot_, 2, node), -1);
  data[0] = 14;
  EXPECT_EQ(readNode(slot_, 2, node), 0);
  EXPECT_EQ(node.count, 14);
  // The refused read took a key area just as the good one did, hence 2. One releaseKeyAreas gives
  // back both, and it is due after a failed readNode too.
  EXPECT_EQ(keyAreasHeld(), 2u);
  releaseKeyAreas();
  EXPECT_EQ(keyAreasHeld(), 0u);
  EXPECT_EQ(readNode(slot_, 100, node), -1);  // past the end
  releaseKeyAreas();
}

TEST_F(NodeFormat, CopyEntryCopiesKeyRecordAndChild) {
  Node node;
  // Node 1 is filled with ones, so its count is a valid 1. Entries 5 and 6 lie beyond that count
  // but still have key storage.
  ASSERT_EQ(readNode(slot_, 1, node), 0);
  std::memcpy(node.entries[0].key, "abc", 3);
  node.entries[0].record = 7;
  node.entries[0].child = 8;
  CarriedEntry carried;
  copyEntry(carried, node.entries[0], kKeyLength);
  copyEntry(node.entries[5], carried, kKeyLength);
  copyEntry(node.entries[6], node.entries[5], kKeyLength);
  EXPECT_EQ(std::memcmp(node.entries[6].key, "abc", 3), 0);
  EXPECT_EQ(node.entries[6].record, 7);
  EXPECT_EQ(node.entries[6].child, 8);
  releaseKeyAreas();
}

}  // namespace
}  // namespace venra::engine
