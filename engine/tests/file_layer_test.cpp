/*
 * Exercises the layer that keeps numbered, fixed-size records or index nodes behind a file header.
 * The tests drive it through slots: a file is created, opened into a slot, used by record number,
 * then flushed or closed, and the raw bytes on disk are compared at fixed offsets. Others write a
 * damaged image first and expect the open or the allocation to refuse it. Two rules run through
 * them: released records form a linked list inside the file, and a mark in the header shows that
 * the counts on disk are out of date.
 */
#include "engine/file_layer.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <functional>
#include <vector>

#include "engine/file_header.h"
#include "engine/node_cache.h"
#include "engine/tests/engine_test_support.h"

namespace venra::engine {
namespace {

using test::EngineTest;
using test::fileBytes;
using test::le16At;
using test::le32At;
using test::writeFileBytes;

using FileLayer = EngineTest;

// 1065 is 0x0429, stored low byte first. For a data file the size at 70 and the bytes per record
// at 76 are the same number; free list, root and counts start at 0.
TEST_F(FileLayer, CreatedDataFileHoldsOnlyItsHeader) {
  ASSERT_EQ(lioCreate("base.dt", 1065, kFileKindData, 0), 0);
  std::vector<uint8_t> bytes = fileBytes("base.dt");
  ASSERT_EQ(bytes.size(), kHeaderBytes);
  std::vector<uint8_t> expected(kHeaderBytes, 0);
  std::memcpy(expected.data(), "base.dt", 7);
  expected[66] = 7;
  expected[68] = 6;
  expected[70] = 0x29;  // 1065
  expected[71] = 0x04;
  expected[76] = 0x29;
  expected[77] = 0x04;
  EXPECT_EQ(bytes, expected);
}

// Duplicates add 3 bytes to the stored key for the sequence number, and 60 is the longest stored
// key, so 58 with duplicates (61) is refused. A node takes 14 entries of stored length + 6, plus 5
// bytes: for 42 with duplicates, 14 * 51 + 5 = 719.
TEST_F(FileLayer, IndexFileSizesFollowKeyLengthAndDuplicates) {
  struct Case {
    int16_t length, duplicates;
    int16_t result;
    uint16_t storedLength, recordBytes;
  };
  const Case cases[] = {
      {57, 1, 0, 60, 929}, {57, 0, 0, 57, 887}, {42, 1, 0, 45, 719},
      {3, 0, 0, 3, 131},   {58, 1, -1, 0, 0},   {60, 0, 0, 60, 929},
  };
  int n = 0;
  for (const Case& c : cases) {
    std::string name = "i" + std::to_string(n++);
    ASSERT_EQ(lioCreate(name.c_str(), c.length, kFileKindIndex, c.duplicates), c.result) << name;
    if (c.result != 0) continue;
    std::vector<uint8_t> bytes = fileBytes(name);
    ASSERT_EQ(bytes.size(), kHeaderBytes);
    EXPECT_EQ(le16At(bytes, 68), 1);
    EXPECT_EQ(le16At(bytes, 70), c.storedLength) << name;
    EXPECT_EQ(le16At(bytes, 76), c.recordBytes) << name;
    EXPECT_EQ(le16At(bytes, 152), c.duplicates);
  }
}

// A refused creation must not truncate what is there. The name of 65 characters is refused for its
// length.
TEST_F(FileLayer, CreateRefusesAnExistingFileAndLeavesItAlone) {
  writeFileBytes("taken", {1, 2, 3});
  EXPECT_EQ(lioCreate("taken", 10, kFileKindData, 0), -1);
  EXPECT_EQ(fileBytes("taken"), (std::vector<uint8_t>{1, 2, 3}));
  EXPECT_EQ(lioCreate(std::string(65, 'n').c_str(), 10, kFileKindData, 0), -1);
}

// Releasing 5 and then 7 makes 7 the head of the free list with a link to 5, whose link 0 ends it.
// Allocation takes 7, then 5, and extends the file with 9 once the list is empty.
TEST_F(FileLayer, ReleasedRecordsComeBackLastReleasedFirst) {
  ASSERT_EQ(lioCreate("d", 16, kFileKindData, 0), 0);
  int16_t slot = lioOpen("d");
  ASSERT_GE(slot, 0);
  std::vector<uint8_t> record(16, 0xAB);
  for (int32_t n = 1; n <= 8; ++n) {
    ASSERT_EQ(lioAlloc(slot), n);
    ASSERT_EQ(lioWrite(slot, n, record.data()), 16);
  }
  ASSERT_EQ(lioFree(slot, 5), 0);
  ASSERT_EQ(lioFree(slot, 7), 0);
  EXPECT_EQ(lioCount(slot), 6);

  std::vector<uint8_t> released(16, 0);
  ASSERT_EQ(lioRead(slot, 7, released.data()), 16);
  std::vector<uint8_t> expected(16, 0);
  // The link is a little-endian number at the start of the released record; the old 0xAB bytes are
  // overwritten with zeros.
  expected[0] = 5;
  EXPECT_EQ(released, expected);
  ASSERT_EQ(lioRead(slot, 5, released.data()), 16);
  EXPECT_EQ(released, std::vector<uint8_t>(16, 0));  // end of the list: link 0

  EXPECT_EQ(lioAlloc(slot), 7);
  EXPECT_EQ(lioAlloc(slot), 5);
  EXPECT_EQ(lioAlloc(slot), 9);
  EXPECT_EQ(lioCount(slot), 9);
  EXPECT_EQ(lioClose(slot), 0);
}

// The mark goes to disk before the first changed record, so a process that dies before the flush
// leaves a file that lioOpen refuses. The flush writes the current counts and clears the mark,
// after which a second open is accepted even while the first slot is in use.
TEST_F(FileLayer, ModifiedMarkGuardsAnUnflushedFile) {
  ASSERT_EQ(lioCreate("d", 8, kFileKindData, 0), 0);
  int16_t slot = lioOpen("d");
  ASSERT_EQ(lioAlloc(slot), 1);
  std::vector<uint8_t> record(8, 1);
  ASSERT_EQ(lioWrite(slot, 1, record.data()), 8);

  std::vector<uint8_t> bytes = fileBytes("d");
  EXPECT_EQ(le16At(bytes, 90), 1);   // mark set on disk before the record
  EXPECT_EQ(le32At(bytes, 86), 0u);  // counts still those of the last flush
  EXPECT_EQ(bytes.size(), kHeaderBytes + 8);
  EXPECT_EQ(lioOpen("d"), -1);

  ASSERT_EQ(lioFlush(slot), 0);
  bytes = fileBytes("d");
  EXPECT_EQ(le16At(bytes, 90), 0);
  EXPECT_EQ(le32At(bytes, 86), 1u);
  int16_t second = lioOpen("d");
  EXPECT_GE(second, 0);
  EXPECT_EQ(lioClose(second), 0);
  EXPECT_EQ(lioClose(slot), 0);
}

// Nothing was changed through this slot, yet closing it still replaces the old name in the header.
TEST_F(FileLayer, FlushWritesTheNameTheFileWasOpenedUnder) {
  ASSERT_EQ(lioCreate("old.dt", 8, kFileKindData, 0), 0);
  ASSERT_EQ(std::rename("old.dt", "new.dt"), 0);
  int16_t slot = lioOpen("new.dt");
  ASSERT_EQ(lioClose(slot), 0);
  std::vector<uint8_t> bytes = fileBytes("new.dt");
  EXPECT_STREQ(reinterpret_cast<const char*>(bytes.data()), "new.dt");
  EXPECT_EQ(bytes[6], 0);
}

// An open takes the lowest free slot, so the results count up from 0. One file can fill the whole
// table because it is never modified and its mark stays clear.
TEST_F(FileLayer, ThirtyFilesAtMost) {
  ASSERT_EQ(lioCreate("d", 8, kFileKindData, 0), 0);
  std::vector<int16_t> slots;
  for (int i = 0; i < kMaxFiles; ++i) {
    slots.push_back(lioOpen("d"));
    ASSERT_EQ(slots.back(), i);
  }
  EXPECT_EQ(lioOpen("d"), -1);
  for (int16_t s : slots) EXPECT_EQ(lioClose(s), 0);
}

// Reads and writes return the number of bytes moved, so their failure is 0, while lioCount and
// lioClose report -1. The unchanged file size at the end shows that the refused writes left
// nothing behind.
TEST_F(FileLayer, RecordAccessOutsideTheFileFails) {
  ASSERT_EQ(lioCreate("d", 8, kFileKindData, 0), 0);
  int16_t slot = lioOpen("d");
  std::vector<uint8_t> record(8, 0);
  EXPECT_EQ(lioRead(slot, 1, record.data()), 0);  // past the end
  EXPECT_EQ(lioRead(slot, 0, record.data()), 0);
  EXPECT_EQ(lioWrite(slot, 0, record.data()), 0);
  EXPECT_EQ(lioWrite(slot, kMaxRecordNumber + 1, record.data()), 0);
  EXPECT_EQ(lioRead(slot + 1, 1, record.data()), 0);  // a free slot
  EXPECT_EQ(lioRead(-1, 1, record.data()), 0);
  EXPECT_EQ(lioRead(kMaxFiles, 1, record.data()), 0);
  EXPECT_EQ(lioCount(kMaxFiles), -1);
  EXPECT_EQ(lioClose(slot + 1), -1);
  EXPECT_EQ(fileBytes("d").size(), kHeaderBytes);
  EXPECT_EQ(lioClose(slot), 0);
}

// A sound index file of key length 3 with two nodes, then damaged one way per case.
TEST_F(FileLayer, OpenRefusesDamagedHeaders) {
  ASSERT_EQ(lioCreate("good.dt", 8, kFileKindData, 0), 0);
  ASSERT_EQ(lioCreate("good.nx", 3, kFileKindIndex, 0), 0);
  // Three 8-byte records, all in use. A test file this small puts the limits close by: record 4 is
  // already past the end.
  std::vector<uint8_t> data = fileBytes("good.dt");
  data.resize(kHeaderBytes + 3 * 8, 0);
  data[86] = 3;  // records in use
  std::vector<uint8_t> index = fileBytes("good.nx");
  // Two nodes of 14 * (3 + 6) + 5 = 131 bytes hold at most 28 keys, so the case with 29 is one too
  // many.
  index.resize(kHeaderBytes + 2 * 131, 0);
  index[78] = 1;  // root
  index[82] = 5;  // keys
  index[86] = 2;  // nodes

  using Patch = std::function<void(std::vector<uint8_t>&)>;
  struct Case {
    const char* what;
    bool isIndex;
    Patch patch;
  };
  // Apart from the two sound files, each case breaks one rule of the header. For instance, 0x80 in
  // byte 89 sets the top bit of the node count, and a 3-byte key has no room for text once the
  // sequence number takes its 3 bytes.
  const Case cases[] = {
      {"sound data file", false, [](auto&) {}},
      {"sound index file", true, [](auto&) {}},
      {"truncated header", false, [](auto& b) { b.resize(100); }},
      {"empty file", false, [](auto& b) { b.clear(); }},
      {"unknown kind", false, [](auto& b) { b[68] = 3; }},
      {"modified mark", false, [](auto& b) { b[90] = 1; }},
      {"record size 0", false, [](auto& b) { b[70] = b[76] = 0; }},
      {"record bytes differ", false, [](auto& b) { b[76] = 9; }},
      {"absurd record size", false,
       [](auto& b) {
         // Both copies of the size become 0xFF00, so they still agree and the size itself has to
         // be what is refused.
         b[70] = b[76] = 0;
         b[71] = b[77] = 0xFF;
       }},
      {"records past the end", false, [](auto& b) { b[86] = 4; }},
      {"free list past the end", false, [](auto& b) { b[72] = 4; }},
      {"free list at the header record", false, [](auto& b) { b[72] = 1; }},
      {"key length 61", true, [](auto& b) { b[70] = 61; }},
      {"node bytes differ", true, [](auto& b) { b[76] = 130; }},
      {"root past the end", true, [](auto& b) { b[78] = 3; }},
      {"no root but nodes", true, [](auto& b) { b[78] = 0; }},
      {"more keys than nodes hold", true, [](auto& b) { b[82] = 29; }},
      {"huge counts", true, [](auto& b) { b[89] = 0x80; }},
      {"duplicates without room", true, [](auto& b) { b[152] = 1; }},
  };
  for (const Case& c : cases) {
    // Each case patches a fresh copy, so damage does not carry over to the next one.
    std::vector<uint8_t> bytes = c.isIndex ? index : data;
    c.patch(bytes);
    writeFileBytes("probe", bytes);
    int16_t slot = lioOpen("probe");
    bool sound = std::string(c.what).starts_with("sound");
    if (sound) {
      EXPECT_GE(slot, 0) << c.what;
      EXPECT_EQ(lioClose(slot), 0);
    } else {
      EXPECT_EQ(slot, -1) << c.what;
      EXPECT_EQ(fileBytes("probe"), bytes) << c.what;  // nothing written
    }
  }
  EXPECT_EQ(lioOpen("missing"), -1);
}

// The head of the list, record 3, is within the file, so the open succeeds. The bad link to record
// 64 is met when record 3 is about to be taken; the allocation then fails and the count stays at
// 2.
TEST_F(FileLayer, AllocRefusesAFreeListLinkLeavingTheFile) {
  ASSERT_EQ(lioCreate("d", 8, kFileKindData, 0), 0);
  std::vector<uint8_t> bytes = fileBytes("d");
  bytes.resize(kHeaderBytes + 3 * 8, 0);
  bytes[86] = 2;                    // header record and record 2 in use
  bytes[72] = 3;                    // record 3 released
  bytes[kHeaderBytes + 16] = 0x40;  // its link points far past the file
  writeFileBytes("d", bytes);
  int16_t slot = lioOpen("d");
  ASSERT_GE(slot, 0);
  EXPECT_EQ(lioAlloc(slot), -1);
  EXPECT_EQ(lioCount(slot), 2);
  EXPECT_EQ(lioClose(slot), 0);
}

// Node 2 is released first, so node 1 becomes the head and links to 2. The fill bytes 0x11 and
// 0x22 prove that a release clears the rest of the node.
TEST_F(FileLayer, IndexNodesAreReleasedThroughTheCache) {
  ASSERT_EQ(lioCreate("x", 3, kFileKindIndex, 0), 0);
  int16_t slot = lioOpen("x");
  ASSERT_EQ(lioAlloc(slot), 1);
  ASSERT_EQ(lioAlloc(slot), 2);
  std::memset(cacheWrite(slot, 1), 0x11, 131);
  std::memset(cacheWrite(slot, 2), 0x22, 131);
  ASSERT_EQ(lioFree(slot, 2), 0);
  ASSERT_EQ(lioFree(slot, 1), 0);
  // Allocating, filling and releasing nodes changes only the cache; the file grows at the flush.
  EXPECT_EQ(fileBytes("x").size(), kHeaderBytes);  // still in the cache
  ASSERT_EQ(lioFlush(slot), 0);
  std::vector<uint8_t> bytes = fileBytes("x");
  ASSERT_EQ(bytes.size(), kHeaderBytes + 2 * 131);
  std::vector<uint8_t> node1(bytes.begin() + kHeaderBytes, bytes.begin() + kHeaderBytes + 131);
  std::vector<uint8_t> expected(131, 0);
  expected[0] = 2;
  EXPECT_EQ(node1, expected);
  EXPECT_EQ(le32At(bytes, 72), 1u);  // free list head
  // Released nodes keep their place in the file but no longer count as in use, so the next
  // allocations reuse 1 and 2.
  EXPECT_EQ(le32At(bytes, 86), 0u);  // nodes in use
  EXPECT_EQ(lioAlloc(slot), 1);
  EXPECT_EQ(lioAlloc(slot), 2);
  EXPECT_EQ(lioClose(slot), 0);
}

}  // namespace
}  // namespace venra::engine
