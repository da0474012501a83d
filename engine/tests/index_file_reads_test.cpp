// Reads of an index file's nodes (through its map or from the file): they give what was written
// last, by this slot or another open on the same file, and what the file holds after a failure.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <vector>

#include "engine/file_layer.h"
#include "engine/node_format.h"
#include "engine/tests/engine_test_support.h"

namespace venra::engine {
namespace {

using test::fileBytes;

constexpr int kKeyLength = 3;
constexpr int kNode = nodeBytes(kKeyLength);  // 131

std::vector<uint8_t> filled(uint8_t value) { return std::vector<uint8_t>(kNode, value); }

// An index file whose nodes 1 ... 4 hold their own number in every byte, open in slot_.
class IndexFileReads : public test::EngineTest {
 protected:
  void SetUp() override {
    ASSERT_EQ(lioCreate("x", kKeyLength, kFileKindIndex, 0), 0);
    slot_ = lioOpen("x");
    ASSERT_GE(slot_, 0);
    for (int32_t n = 1; n <= 4; ++n) {
      ASSERT_EQ(lioAlloc(slot_), n);
      ASSERT_EQ(lioWrite(slot_, n, filled(static_cast<uint8_t>(n)).data()), kNode);
    }
    engine().slots[slot_].root = 1;  // counts a reopen accepts
    engine().slots[slot_].keys = 1;
  }

  std::vector<uint8_t> read(int16_t slot, int32_t n) {
    std::vector<uint8_t> node(kNode);
    EXPECT_EQ(lioRead(slot, n, node.data()), kNode);
    return node;
  }
  std::vector<uint8_t> onDisk(int32_t n) {
    std::vector<uint8_t> bytes = fileBytes("x");
    auto at = bytes.begin() + static_cast<std::ptrdiff_t>(kHeaderBytes + (n - 1) * kNode);
    return std::vector<uint8_t>(at, at + kNode);
  }

  int16_t slot_ = -1;
};

TEST_F(IndexFileReads, ARewrittenNodeReadsBackAsWritten) {
  EXPECT_EQ(read(slot_, 3), filled(3));
  ASSERT_EQ(lioWrite(slot_, 3, filled(0x77).data()), kNode);
  EXPECT_EQ(read(slot_, 3), filled(0x77));
  EXPECT_EQ(onDisk(3), filled(0x77));
  EXPECT_EQ(read(slot_, 2), filled(2));  // the neighbours keep their bytes
  EXPECT_EQ(read(slot_, 4), filled(4));
  EXPECT_EQ(lioClose(slot_), 0);
}

TEST_F(IndexFileReads, AWriteThatFailsHalfwayLeavesTheFileBytesToBeRead) {
  EXPECT_EQ(read(slot_, 2), filled(2));
  IoSeam& seam = engine().seam;
  seam.freezeAfter = seam.changes;
  seam.tornWrite = true;
  EXPECT_EQ(lioWrite(slot_, 2, filled(0x55).data()), 0);
  seam.freezeAfter = -1;
  std::vector<uint8_t> torn = onDisk(2);
  ASSERT_NE(torn, filled(2));
  EXPECT_EQ(read(slot_, 2), torn);
  lioDiscard(slot_);
}

TEST_F(IndexFileReads, SlotsOpenOnOneFileSeeEachOthersWrites) {
  ASSERT_EQ(lioFlush(slot_), 0);  // a file with the modified mark does not open
  int16_t second = lioOpen("x");
  ASSERT_GE(second, 0);
  EXPECT_EQ(read(second, 4), filled(4));
  ASSERT_EQ(lioWrite(slot_, 4, filled(0x44).data()), kNode);
  EXPECT_EQ(read(second, 4), filled(0x44));
  lioDiscard(second);
  EXPECT_EQ(lioClose(slot_), 0);
}

TEST_F(IndexFileReads, AFileChangedWhileClosedIsReadAfreshWhenOpenedAgain) {
  EXPECT_EQ(read(slot_, 1), filled(1));
  ASSERT_EQ(lioClose(slot_), 0);
  std::vector<uint8_t> bytes = fileBytes("x");
  bytes[kHeaderBytes] = 0xEE;  // first byte of node 1
  test::writeFileBytes("x", bytes);
  slot_ = lioOpen("x");
  ASSERT_GE(slot_, 0);
  EXPECT_EQ(read(slot_, 1)[0], 0xEE);
  EXPECT_EQ(lioClose(slot_), 0);
}

TEST_F(IndexFileReads, ANodePastTheFileEndStillFailsToRead) {
  std::vector<uint8_t> node(kNode);
  EXPECT_EQ(lioRead(slot_, 5, node.data()), 0);
  EXPECT_EQ(lioClose(slot_), 0);
}

// Small overwrites go through the file's map only where they can never need new room on disk:
// on a file system that overwrites in place, in a file without holes; and growth past the end
// fills the gap, so that the engine never makes a hole itself.
TEST_F(IndexFileReads, OverwritesGoThroughTheMapOnlyIntoAFileWithoutHoles) {
  FileSlot& slot = engine().slots[slot_];
  ASSERT_EQ(lioWrite(slot_, 300, filled(30).data()), kNode);  // blocks past the end
  const auto size = static_cast<off_t>(std::filesystem::file_size("x"));
  EXPECT_EQ(size, static_cast<off_t>(kHeaderBytes + 300 * kNode));
  {
    int fd = ::open("x", O_RDONLY);
    ASSERT_GE(fd, 0);
    EXPECT_EQ(::lseek(fd, 0, SEEK_HOLE), size);  // the gap holds zero bytes, not a hole
    ::close(fd);
  }
  EXPECT_EQ(read(slot_, 100), filled(0));
  if (!slot.mapWrites) GTEST_SKIP() << "this file system may need room for an overwrite";
  ASSERT_EQ(lioFlush(slot_), 0);
  ASSERT_EQ(lioClose(slot_), 0);
  // A hole punched into the file: it opens, but its overwrites go with pwrite.
  int fd = ::open("x", O_RDWR);
  ASSERT_GE(fd, 0);
  bool punched = ::fallocate(fd, FALLOC_FL_PUNCH_HOLE | FALLOC_FL_KEEP_SIZE, 4096, 4096) == 0;
  ::close(fd);
  if (!punched) GTEST_SKIP() << "no holes on this file system";
  slot_ = lioOpen("x");
  ASSERT_GE(slot_, 0);
  EXPECT_FALSE(engine().slots[slot_].mapWrites);
  ASSERT_EQ(lioWrite(slot_, 33, filled(33).data()), kNode);
  EXPECT_EQ(read(slot_, 33), filled(33));
  EXPECT_EQ(onDisk(33), filled(33));
}

}  // namespace
}  // namespace venra::engine
