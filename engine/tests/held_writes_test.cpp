// Writes held back for a commit: reads see them, a place written twice is written once, and
// putting them into the file (joined where they touch) leaves what writing them in turn would.
#include "engine/held_writes.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "engine/file_io.h"
#include "engine/file_layer.h"
#include "engine/journal.h"
#include "engine/tests/engine_test_support.h"

namespace venra::engine {
namespace {

using test::fileBytes;

constexpr int kRecord = 16;

class HeldWritesTest : public test::EngineTest {
 protected:
  void SetUp() override {
    ASSERT_EQ(lioCreate("h", kRecord, kFileKindData, 0), 0);
    slot_ = lioOpen("h");
    ASSERT_GE(slot_, 0);
    std::vector<uint8_t> record(kRecord, '.');
    for (int32_t n = 1; n <= 6; ++n) ASSERT_EQ(lioWrite(slot_, n, record.data()), kRecord);
    ASSERT_EQ(lioFlush(slot_), 0);
    model_ = fileBytes("h");
  }
  void TearDown() override { EXPECT_EQ(lioClose(slot_), 0); }

  // Holds bytes of one value at offset, and applies them to the model of the file.
  void hold(uint64_t offset, size_t length, uint8_t value) {
    std::vector<uint8_t> bytes(length, value);
    holdWrite(journal_, slot_, offset, bytes);
    std::memcpy(model_.data() + offset, bytes.data(), length);
  }
  std::vector<uint8_t> seen(uint64_t offset, size_t length) {
    std::vector<uint8_t> file = fileBytes("h");
    std::vector<uint8_t> out(file.begin() + static_cast<long>(offset),
                             file.begin() + static_cast<long>(offset + length));
    overlayHeld(journal_, slot_, offset, out);
    return out;
  }
  uint64_t at(int32_t n) { return recordOffset(n, kRecord); }

  int16_t slot_ = -1;
  Journal journal_;
  std::vector<uint8_t> model_;
};

TEST_F(HeldWritesTest, NeighboursAreJoinedAndAPlaceWrittenTwiceOnce) {
  hold(at(3), kRecord, 'c');
  hold(at(1), kRecord, 'a');
  hold(at(2), kRecord, 'b');
  hold(at(1), kRecord, 'A');  // the same place again: takes the first one's turn
  hold(at(5), kRecord, 'e');
  EXPECT_EQ(journal_.held.size(), 4u);
  EXPECT_EQ(seen(at(1), 3 * kRecord),
            std::vector<uint8_t>(model_.begin() + at(1), model_.begin() + at(4)));
  engine().seam.logging = true;
  ASSERT_TRUE(writeHeld(journal_));
  EXPECT_EQ(fileBytes("h"), model_);
  // Records 1 to 3 in one write, record 5 in another.
  ASSERT_EQ(engine().seam.log.size(), 2u);
  EXPECT_EQ(engine().seam.log[0].offset, at(1));
  EXPECT_EQ(engine().seam.log[1].offset, at(5));
}

TEST_F(HeldWritesTest, OverlappingWritesGoInTheOrderTheyCame) {
  hold(at(2), kRecord, 'x');
  hold(at(2) + 4, kRecord, 'y');  // over the end of record 2 and the start of record 3
  hold(at(2), kRecord, 'z');      // overlapped by the one before: a write of its own, later
  EXPECT_EQ(journal_.held.size(), 3u);
  EXPECT_EQ(seen(at(2), 2 * kRecord),
            std::vector<uint8_t>(model_.begin() + at(2), model_.begin() + at(4)));
  ASSERT_TRUE(writeHeld(journal_));
  EXPECT_EQ(fileBytes("h"), model_);
}

}  // namespace
}  // namespace venra::engine
