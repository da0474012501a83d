// The integrity checker finds each kind of damage planted into a sound database, and nothing in
// a sound one.
#include <gtest/gtest.h>

#include <functional>

#include "engine/btree_delete.h"
#include "engine/byte_codec.h"
#include "engine/database_table.h"
#include "engine/file_layer.h"
#include "engine/integrity_check.h"
#include "engine/key_search.h"
#include "engine/node_cache.h"
#include "engine/tests/small_database.h"

namespace venra::engine {
namespace {

using test::SmallRecord;
using test::smallRecord;

// An open small database of 200 records after 100 deletions: three-level trees and non-empty
// free lists in every file.
class Integrity : public test::SmallDatabaseTest {
 public:
  // Three hundred adds and a hundred deletions leave the names n1000 ... n1299 without every third
  // one. A fatal failure here keeps the test body from running, so no fault is planted into a
  // database that is not ready.
  void SetUp() override {
    open();
    for (int i = 0; i < 300; ++i)
      add(smallRecord("n" + std::to_string(1000 + i), std::to_string(i % 17),
                      "M" + std::to_string(i % 5)));
    // Takes n1000, n1003 ... n1297. The name n1001 stays, and one of the faults below needs it.
    // btRead makes a record the current one, and btDelete then deletes that one.
    for (int i = 0; i < 300; i += 3) {
      SmallRecord r = smallRecord("n" + std::to_string(1000 + i));
      ASSERT_EQ(btRead(h_, r.data()), 1);
      ASSERT_EQ(btDelete(h_), 1);
    }
    // The baseline for the fault tests: with nothing to report before the damage, what is reported
    // later comes from the planted fault.
    ASSERT_EQ(lioCheckIntegrity(h_), "");
  }
  // Handles count from 1, the table from 0.
  Database& db() { return engine().fsys[h_ - 1]; }
  int16_t handle() const { return h_; }
  int16_t nameSlot() { return indexSlotOf(db(), 0); }
  FileSlot& nameIndex() { return *openSlot(nameSlot()); }
  // The bytes of a node of the name index, to change in place (they reach the file later).
  uint8_t* nodeBytesOf(int32_t n) {
    // The node is read into the cache first, and a node that cannot be read ends as null before
    // cacheWrite is asked for bytes to change.
    if (cacheRead(nameSlot(), n) == nullptr) return nullptr;
    return cacheWrite(nameSlot(), n);
  }
  int32_t leftmostLeaf() {
    int32_t n = nameIndex().root;
    for (;;) {
      // Bytes 1 ... 3 of a node hold child 0, high byte first; a zero there marks a leaf.
      int32_t child = static_cast<int32_t>(getBe24(nodeBytesOf(n) + 1));
      if (child == 0) return n;
      n = child;
    }
  }
};

// One kind of damage: plant applies it to the open database, and reported is a piece of text the
// checker's answer must then contain.
struct Fault {
  const char* what;
  std::function<void(Integrity&)> plant;
  const char* reported;
};

// The faults work on raw bytes: byte 0 of a node is its key count, bytes 1 ... 3 are child 0, and
// the entries start at byte 4. The first row sets a leaf's count to 3, below the minimum of 7.
const Fault kFaults[] = {
    {"a leaf short of keys", [](Integrity& t) { t.nodeBytesOf(t.leftmostLeaf())[0] = 3; },
     "keys (a node below the root needs 7 ... 14)"},
    {"two keys swapped",
     [](Integrity& t) {
       uint8_t* node = t.nodeBytesOf(t.leftmostLeaf());
       // An entry is a 12-byte key, its sequence bytes and 6 more, the first 3 of them its child.
       // Swapping entries 0 and 1 whole breaks only their order.
       const int entry = 12 + kSequenceBytes + 6;
       std::swap_ranges(node + 4, node + 4 + entry, node + 4 + entry);
     },
     "is not above the key before it"},
    {"a child reached twice",
     [](Integrity& t) {
       uint8_t* root = t.nodeBytesOf(t.nameIndex().root);
       std::memcpy(root + 4 + 12 + kSequenceBytes, root + 1, 3);  // entry 0's child = child 0
     },
     "is reached twice"},
    {"key count off", [](Integrity& t) { ++t.nameIndex().keys; }, "the file says"},
    {"node count off", [](Integrity& t) { --t.nameIndex().inUse; }, "nodes, the file says"},
    {"free list leading into itself",
     [](Integrity& t) {
       // A released node begins with a 4-byte link, low byte first. Writing the head's own number
       // there makes a loop of one node.
       int32_t head = t.nameIndex().freeHead;
       putLe32(t.nodeBytesOf(head), static_cast<uint32_t>(head));
     },
     "reaches record"},
    {"free list naming a node of the tree",
     [](Integrity& t) {
       // The head of the free list now links to the root, which the tree uses too.
       putLe32(t.nodeBytesOf(t.nameIndex().freeHead), static_cast<uint32_t>(t.nameIndex().root));
     },
     "is in the tree and free"},
    {"released node holding data",
     [](Integrity& t) { t.nodeBytesOf(t.nameIndex().freeHead)[9] = 1; },
     "holds data after its link"},
    {"a node lost to both the tree and the free list",
     [](Integrity& t) { t.nameIndex().freeHead = 0; }, "is neither in the tree nor free"},
    {"a record missing from an index",
     [](Integrity& t) {
       // Both calls go to the slot of index 1, so the data record and the other indices stay as
       // they were.
       int16_t slot = indexSlotOf(t.db(), 1);
       lioFirst(slot, nullptr);
       lioDelete(slot, nullptr);
     },
     "has no entry"},
    {"a record whose key changed behind the index",
     [](Integrity& t) {
       // Writes record 3 through the data slot alone, so the indices keep the entries for its old
       // key.
       SmallRecord r = smallRecord("changed");
       lioWrite(t.db().dataSlot, 3, r.data());
     },
     "does not hold the record's key"},
    {"an entry for a released record",
     [](Integrity& t) {
       // btRead is used only to learn the record's number. lioFree then releases it in the data
       // file, while the index entries still name it.
       SmallRecord r = smallRecord("n1001");
       ASSERT_EQ(btRead(t.handle(), r.data()), 1);
       lioFree(t.db().dataSlot, btRecNum(t.handle(), nullptr));
     },
     "which is not a record in use"},
    {"a data free list leading out of the file",
     [](Integrity& t) { openSlot(t.db().dataSlot)->freeHead = 1 << 20; }, "outside the file"},
    {"a schema that is not the header record's", [](Integrity& t) { t.db().keys[2].length = 9; },
     "the header record gives index 2 as (20, 10), open is (20, 9)"},
};

// The parameter is a position in kFaults.
class IntegrityFaults : public Integrity, public ::testing::WithParamInterface<int> {};

TEST_P(IntegrityFaults, AreReported) {
  const Fault& fault = kFaults[GetParam()];
  fault.plant(*this);
  std::string found = lioCheckIntegrity(h_);
  // Looks for a part of the report, not the whole, since one fault can lead to several messages: a
  // child reached twice also leaves the node it replaced out of the tree.
  EXPECT_NE(found.find(fault.reported), std::string::npos) << fault.what << ":\n" << found;
  dropEngineState();  // no flush of the damage
}

// The range follows the size of the table, so a new row in kFaults is run without a change here.
INSTANTIATE_TEST_SUITE_P(Faults, IntegrityFaults,
                         ::testing::Range(0, static_cast<int>(std::size(kFaults))));

// The failed read sets the scene: the error text it leaves must outlast both a clean check and one
// with a bad handle, whose message comes back as the result instead.
TEST_F(Integrity, LeavesTheErrorTextAndAnswersABadHandle) {
  SmallRecord r = smallRecord("missing");
  ASSERT_EQ(btRead(h_, r.data()), 0);
  std::string text = error();
  EXPECT_EQ(lioCheckIntegrity(h_), "");
  EXPECT_EQ(error(), text);
  EXPECT_EQ(lioCheckIntegrity(9), "no open database under handle 9\n");
  EXPECT_EQ(error(), text);
}

// SetUp checked the database while it was still open from its changes; here the check runs on what
// the close wrote and the open read back.
TEST_F(Integrity, SoundAfterCloseAndReopen) {
  reopen();
  EXPECT_EQ(lioCheckIntegrity(h_), "");
}

}  // namespace
}  // namespace venra::engine
