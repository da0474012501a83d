// Index files damaged on disk: every operation ends, fails with -1 and an error text where it
// meets the damage, and neither crashes nor writes out of bounds.
#include <gtest/gtest.h>

#include <functional>

#include "engine/byte_codec.h"
#include "engine/engine_limits.h"
#include "engine/integrity_check.h"
#include "engine/tests/small_database.h"

namespace venra::engine {
namespace {

using test::fileBytes;
using test::SmallRecord;
using test::smallRecord;
using test::writeFileBytes;

constexpr int kNameNodeBytes = nodeBytes(12 + kSequenceBytes);  // index 0 of the small database

// A closed small database whose name index has three levels; the damage is done to the files.
class DamagedIndex : public test::SmallDatabaseTest {
 public:
  // The keys run from n1000 to n1299. The root number is read from header offset 78, and a nonzero
  // child 0 in the root's left child proves that this node is not a leaf.
  void SetUp() override {
    open();
    for (int i = 0; i < 300; ++i) add(smallRecord("n" + std::to_string(1000 + i)));
    ASSERT_EQ(btClose(h_), 1);
    index_ = fileBytes("small.nx0");
    root_ = static_cast<int32_t>(getLe32(&index_[78]));
    leftChild_ = childZero(root_);
    ASSERT_NE(childZero(leftChild_), 0) << "the tree should have three levels";
  }
  // Nodes are numbered from 1 and lie back to back after the header, so node 1 starts at
  // kHeaderBytes.
  size_t nodeAt(int32_t n) const {
    return kHeaderBytes + static_cast<size_t>(n - 1) * kNameNodeBytes;
  }
  // Child 0 is the 24-bit big-endian number after the node's count byte; the entries follow from
  // offset 4.
  int32_t childZero(int32_t n) const {
    return static_cast<int32_t>(getBe24(&index_[nodeAt(n) + 1]));
  }
  void setChildZero(int32_t n, int32_t child) {
    putBe24(&index_[nodeAt(n) + 1], static_cast<uint32_t>(child));
  }
  // The header is intact, so the open must succeed; the damage is met later, when an operation
  // reads the node.
  void reopenDamaged() {
    writeFileBytes("small.nx0", index_);
    h_ = btOpen("small");
    ASSERT_GT(h_, 0) << btErrorText();
  }

  // The image of the index file that the cases change in memory. It reaches the disk in
  // reopenDamaged, so changes made after that call have no effect.
  std::vector<uint8_t> index_;
  int32_t root_ = 0;
  int32_t leftChild_ = 0;
};

struct Damage {
  const char* what;
  std::function<void(DamagedIndex&)> apply;
};

// The parameter is a position in kDamages.
class DamageCases : public DamagedIndex, public ::testing::WithParamInterface<int> {};

// The damage sits in the root or its left child, on the path to the smallest key. 15 is one above
// the most keys a node holds, and the two child loops would keep a descent without a limit running
// forever.
const Damage kDamages[] = {
    {"count byte above 14 in the root", [](DamagedIndex& d) { d.index_[d.nodeAt(d.root_)] = 15; }},
    {"count byte 255 in a node below the root",
     [](DamagedIndex& d) { d.index_[d.nodeAt(d.leftChild_)] = 255; }},
    {"no keys in a node below the root",
     [](DamagedIndex& d) { d.index_[d.nodeAt(d.leftChild_)] = 0; }},
    {"a child past the end of the file",
     [](DamagedIndex& d) { d.setChildZero(d.root_, 0xFFFFFF); }},
    {"a child pointing back to the root",
     [](DamagedIndex& d) { d.setChildZero(d.leftChild_, d.root_); }},
    {"a node that is its own child",
     [](DamagedIndex& d) { d.setChildZero(d.leftChild_, d.leftChild_); }},
    {"a child 0 that names node 0 in an inner node's entry",
     [](DamagedIndex& d) { d.setChildZero(d.root_, 0); }},
};

// n1000 is the smallest key and n0 sorts before it, so these searches go down the leftmost path
// into the damage. The record is filled anew before each keyed call because the call before may
// have changed the buffer.
TEST_P(DamageCases, OperationsFailCleanly) {
  const Damage& damage = kDamages[GetParam()];
  SCOPED_TRACE(damage.what);
  damage.apply(*this);
  reopenDamaged();
  SmallRecord r = smallRecord("n1000");
  EXPECT_EQ(btStart(h_, r.data()), -1);
  EXPECT_EQ(error(), "btStart: Search operation failed");
  r = smallRecord("n1000");
  EXPECT_EQ(btRead(h_, r.data()), -1);
  EXPECT_EQ(error(), "btRead: lioRead failed");
  r = smallRecord("n0");
  EXPECT_EQ(btFind(h_, r.data()), -1);
  EXPECT_EQ(error(), "btFind: lioRead failed");
  r = smallRecord("n0");
  EXPECT_EQ(btAdd(h_, r.data()), -1);
  EXPECT_EQ(error(), "btAdd: could not insert key #0");
  EXPECT_NE(lioCheckIntegrity(h_), "");
  // Whatever else is asked ends.
  for (auto step : {btNext, btPrev, btEnd}) step(h_, r.data());
  // The results are ignored, since it is enough that the calls return. Closing must still succeed
  // afterwards.
  btDelete(h_);
  btWrite(h_, r.data());
  EXPECT_EQ(btClose(h_), 1);
}

INSTANTIATE_TEST_SUITE_P(Damages, DamageCases,
                         ::testing::Range(0, static_cast<int>(std::size(kDamages))));

TEST_F(DamagedIndex, KeysOutOfOrderStillEndEveryWalk) {
  // Swap the first and the last key of the leftmost leaf.
  int32_t leaf = childZero(leftChild_);
  size_t at = nodeAt(leaf);
  int count = index_[at];
  // An entry is the key with its sequence number, a 3-byte child and a 3-byte record number. Whole
  // entries are swapped, so each key keeps its own record and only the order is wrong.
  const int entry = 12 + kSequenceBytes + 6;
  std::swap_ranges(&index_[at + 4], &index_[at + 4 + entry], &index_[at + 4 + (count - 1) * entry]);
  reopenDamaged();
  SmallRecord r{};
  // 300 records need far fewer than 10000 steps, so reaching that limit means the walk goes in
  // circles.
  int steps = 0;
  if (btStart(h_, r.data()) == 1)
    while (btNext(h_, r.data()) == 1 && btStatus() != -1 && steps < 10000) ++steps;
  EXPECT_LT(steps, 10000);
  EXPECT_NE(lioCheckIntegrity(h_).find("is not above the key before it"), std::string::npos);
  // A search may miss a key in the disordered leaf, so a failed read is accepted. What counts is
  // that reads and deletions end and the file can be closed.
  for (int i = 0; i < 20; ++i) {
    r = smallRecord("n" + std::to_string(1000 + i));
    if (btRead(h_, r.data()) == 1) btDelete(h_);
  }
  EXPECT_EQ(btClose(h_), 1);
}

TEST_F(DamagedIndex, RecordNumberPastTheDataFileFailsTheRead) {
  int32_t leaf = childZero(leftChild_);
  // The offset skips the 4 bytes before the first entry, its key and its child. 0xFFFFF0 is
  // 16777200, which fits in 24 bits but lies far past the data file; the search therefore succeeds
  // and the record read fails.
  putBe24(&index_[nodeAt(leaf) + 4 + 12 + kSequenceBytes + 3], 0xFFFFF0);  // key 0's record
  reopenDamaged();
  SmallRecord r{};
  EXPECT_EQ(btStart(h_, r.data()), -1);
  EXPECT_EQ(error(), "btStart: read failed on record #16777200\n");
  EXPECT_NE(lioCheckIntegrity(h_).find("not a record in use"), std::string::npos);
}

}  // namespace
}  // namespace venra::engine
