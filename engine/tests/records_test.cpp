// Adding, rewriting, deleting and counting records: the indices stay in step with the data file.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>

#include "engine/btree_delete.h"
#include "engine/database_table.h"
#include "engine/file_layer.h"
#include "engine/integrity_check.h"
#include "engine/key_search.h"
#include "engine/tests/small_database.h"

namespace venra::engine {
namespace {

using test::SmallRecord;
using test::smallRecord;
using Records = test::SmallDatabaseTest;

const FileSlot& indexFile(int16_t handle, int k) {
  return *openSlot(indexSlotOf(engine().fsys[handle - 1], k));
}

TEST_F(Records, FirstAddGivesRecordTwoAndCountsFollow) {
  open();
  EXPECT_EQ(btCount(h_), 0);
  EXPECT_EQ(add(smallRecord("Bauer")), 2);
  SmallRecord copy{};
  EXPECT_EQ(btRecNum(h_, copy.data()), 2);
  EXPECT_EQ(test::nameOf(copy), "Bauer");
  add(smallRecord("Meier"));
  add(smallRecord("Zander"));
  EXPECT_EQ(btCount(h_), 3);
  ASSERT_EQ(btDelete(h_), 1);
  EXPECT_EQ(btCount(h_), 2);
  EXPECT_EQ(lioCheckIntegrity(h_), "");
}

TEST_F(Records, AddLeavesTheCurrentIndexCursorOnTheNewRecord) {
  open();
  add(smallRecord("A", "30000"));
  add(smallRecord("B", "10000"));
  ASSERT_EQ(btSelect(h_, 1), 1);
  add(smallRecord("C", "20000"));
  SmallRecord r{};
  ASSERT_EQ(btNext(h_, r.data()), 1);
  EXPECT_EQ(test::nameOf(r), "A");
  ASSERT_EQ(btPrev(h_, r.data()), 1);
  ASSERT_EQ(btPrev(h_, r.data()), 1);
  EXPECT_EQ(test::nameOf(r), "B");
}

// Without duplicates the current index comes last: a record that clashes in indices 1 and 2
// while index 1 is current fails on index 2.
TEST_F(Records, RefusedKeyUndoesTheAddInTheIndexOrder) {
  open(0);
  int32_t first = add(smallRecord("Bauer", "10115", "KUNDE"));
  add(smallRecord("Meier", "20095", "PRIVAT"));
  ASSERT_EQ(btSelect(h_, 1), 1);
  SmallRecord r{};
  ASSERT_EQ(btStart(h_, r.data()), 1);  // Bauer current
  SmallRecord clash = smallRecord("Neu", "20095", "PRIVAT");
  EXPECT_EQ(btAdd(h_, clash.data()), 0);
  EXPECT_EQ(error(), "btAdd: could not insert key #2");
  EXPECT_EQ(btRecNum(h_, nullptr), first);
  EXPECT_EQ(btCount(h_), 2);
  EXPECT_EQ(lioCheckIntegrity(h_), "");
  ASSERT_EQ(btSelect(h_, 0), 1);
  SmallRecord clashOne = smallRecord("Neu", "20095", "FIRMA");
  EXPECT_EQ(btAdd(h_, clashOne.data()), 0);
  EXPECT_EQ(error(), "btAdd: could not insert key #1");
  EXPECT_EQ(lioCheckIntegrity(h_), "");
  // The released number is the next one given out.
  EXPECT_EQ(add(smallRecord("Neu", "30000", "FIRMA")), 4);
}

TEST_F(Records, RewriteMovesOnlyTheKeysThatChanged) {
  open();
  int32_t first = add(smallRecord("Same", "10000", "KUNDE"));
  int32_t second = add(smallRecord("Same", "10000", "KUNDE"));
  uint32_t sequences[3];
  for (int k = 0; k < 3; ++k) sequences[k] = indexFile(h_, k).lastSequence;

  SmallRecord r = smallRecord("Same");
  ASSERT_EQ(btRead(h_, r.data()), 1);
  ASSERT_EQ(btRecNum(h_, nullptr), first);
  // A field outside every key, and bytes after a key's terminator: no index changes.
  SmallRecord quiet = smallRecord("Same", "10000", "KUNDE", 7);
  quiet[5] = 'x';  // after the name's terminator
  ASSERT_EQ(btWrite(h_, quiet.data()), 1);
  for (int k = 0; k < 3; ++k) EXPECT_EQ(indexFile(h_, k).lastSequence, sequences[k]) << k;

  // Only the matchcode changes: index 2 takes a new key, the others keep their order.
  SmallRecord moved = smallRecord("Same", "10000", "ANDERS", 7);
  ASSERT_EQ(btWrite(h_, moved.data()), 1);
  EXPECT_EQ(indexFile(h_, 0).lastSequence, sequences[0]);
  EXPECT_EQ(indexFile(h_, 1).lastSequence, sequences[1]);
  r = smallRecord("Same");
  ASSERT_EQ(btRead(h_, r.data()), 1);
  EXPECT_EQ(btRecNum(h_, nullptr), first);
  ASSERT_EQ(btSelect(h_, 2), 1);
  SmallRecord look{};
  ASSERT_EQ(btStart(h_, look.data()), 1);
  EXPECT_EQ(btRecNum(h_, nullptr), first);  // ANDERS before KUNDE
  ASSERT_EQ(btNext(h_, look.data()), 1);
  EXPECT_EQ(btRecNum(h_, nullptr), second);
  EXPECT_EQ(lioCheckIntegrity(h_), "");
  // The rewritten record stays current with its new content.
  ASSERT_EQ(btSelect(h_, 0), 1);
  r = smallRecord("Same");
  ASSERT_EQ(btRead(h_, r.data()), 1);
  EXPECT_EQ(r[39], 7);
}

TEST_F(Records, RewriteIntoAnotherRecordsKeyIsRefusedBeforeAnyIndexChanges) {
  open(0);
  add(smallRecord("Bauer", "10115", "KUNDE"));
  add(smallRecord("Meier", "20095", "PRIVAT"));
  SmallRecord r = smallRecord("Bauer");
  ASSERT_EQ(btRead(h_, r.data()), 1);
  // Bauer takes Meier's postal code, which index 1 (no duplicates) holds already.
  SmallRecord clash = smallRecord("Bauer", "20095", "FIRMA");
  EXPECT_EQ(btWrite(h_, clash.data()), -1);
  EXPECT_EQ(error(), "btWrite: system error inserting '20095'");
  EXPECT_EQ(btCount(h_), 2);
  EXPECT_EQ(lioCheckIntegrity(h_), "");
}

// Bytes put back into the files behind the write path (as a rollback does) are what the reads
// see once the cached bytes are forgotten: no node copy or mapped page outlives them.
TEST_F(Records, ForgottenCachedBytesGiveWayToTheFiles) {
  open();
  add(smallRecord("Bauer", "10115", "KUNDE"));
  ASSERT_EQ(btSync(h_), 1);
  std::vector<uint8_t> index = test::fileBytes("small.nx0");
  std::vector<uint8_t> data = test::fileBytes("small.dt");
  add(smallRecord("Meier", "20095", "PRIVAT"));
  ASSERT_EQ(btSync(h_), 1);
  SmallRecord meier = smallRecord("Meier");
  ASSERT_EQ(btRead(h_, meier.data()), 1);  // its nodes and its record are cached now
  // The root node and the record as they were before the second add, its slot zeroed.
  std::vector<uint8_t> nowIndex = test::fileBytes("small.nx0");
  std::copy(index.begin() + kHeaderBytes, index.end(), nowIndex.begin() + kHeaderBytes);
  test::writeFileBytes("small.nx0", nowIndex);
  std::vector<uint8_t> nowData = test::fileBytes("small.dt");
  std::fill(nowData.begin() + static_cast<std::ptrdiff_t>(data.size()), nowData.end(), 0);
  test::writeFileBytes("small.dt", nowData);

  Database& db = engine().fsys[h_ - 1];
  forgetCachedBytes(db);
  takeKey(db, 0, meier.data());
  EXPECT_EQ(lioFind(indexSlotOf(db, 0), engine().keyBuffer), 0);
  SmallRecord raw{};
  ASSERT_EQ(lioRead(db.dataSlot, 3, raw.data()), test::kSmallRecordSize);
  EXPECT_EQ(raw, SmallRecord{});
  SmallRecord bauer = smallRecord("Bauer");
  EXPECT_EQ(btRead(h_, bauer.data()), 1);
}

TEST_F(Records, WithoutCurrentRecordRewriteAndDeleteGiveZero) {
  open();
  SmallRecord r = smallRecord("Bauer");
  EXPECT_EQ(btWrite(h_, r.data()), 0);
  EXPECT_EQ(error(), "btWrite: Current record is undefined");
  EXPECT_EQ(btDelete(h_), 0);
  EXPECT_EQ(error(), "btDelete: Current record is undefined");
}

TEST_F(Records, DeleteMakesTheSuccessorCurrent) {
  open();
  for (const char* name : {"Bauer", "Meier", "Zander"}) add(smallRecord(name));
  struct Case {
    const char* deleted;
    const char* current;  // "" for none
  } cases[] = {{"Meier", "Zander"}, {"Zander", "Bauer"}, {"Bauer", ""}};
  for (const Case& c : cases) {
    SmallRecord r = smallRecord(c.deleted);
    ASSERT_EQ(btRead(h_, r.data()), 1);
    EXPECT_EQ(btDelete(h_), 1) << c.deleted;
    SmallRecord current{};
    if (*c.current == 0) {
      EXPECT_EQ(btRecNum(h_, current.data()), 0);
    } else {
      EXPECT_GT(btRecNum(h_, current.data()), 0);
      EXPECT_EQ(test::nameOf(current), c.current);
    }
    EXPECT_EQ(lioCheckIntegrity(h_), "");
  }
  EXPECT_EQ(btCount(h_), 0);
}

TEST_F(Records, CountSeesAnIndexThatLostAnEntry) {
  open();
  for (const char* name : {"Bauer", "Meier"}) add(smallRecord(name, "10000"));
  // What a rewrite that failed half-way leaves behind.
  ASSERT_GT(
      lioDelete(indexSlotOf(engine().fsys[h_ - 1], 1), test::smallRecord("", "10000").data() + 12),
      0);
  EXPECT_EQ(btCount(h_), -1);
  EXPECT_EQ(error(), "btSync: Indices out of sync");
  SmallRecord r = smallRecord("Bauer");
  ASSERT_EQ(btRead(h_, r.data()), 1);
  EXPECT_NE(lioCheckIntegrity(h_), "");
}

// Failures of the record operations, each planted and then met.
TEST_F(Records, FailuresGiveTheirResultsAndTexts) {
  struct Case {
    const char* what;
    std::function<void(Database&)> plant;
    std::function<int32_t(int16_t)> operation;
    int32_t result;
    const char* text;
  };
  const SmallRecord outsideKeys = smallRecord("Meier", "20095", "PRIVAT", 9);
  const SmallRecord newPostalCode = smallRecord("Meier", "99999", "PRIVAT");
  auto loseEntry = [](Database& db) {  // index 1 forgets the current record (Meier, 20095)
    lioDelete(indexSlotOf(db, 1), smallRecord("", "20095").data() + 12);
  };
  auto freezeDisk = [](Database&) { engine().seam.freezeAfter = engine().seam.changes; };
  const Case cases[] = {
      {"data file count off", [](Database& db) { ++openSlot(db.dataSlot)->inUse; },
       [](int16_t h) { return btCount(h); }, -1, "btSync: Data file out of sync"},
      {"entry missing on delete", loseEntry, [](int16_t h) { return btDelete(h); }, -1,
       "btDelete: Inconsistent keys. (failed on 1)"},
      {"entry missing on rewrite", loseEntry,
       [&](int16_t h) { return btWrite(h, newPostalCode.data()); }, -1,
       "btWrite: old key returned wrong record number!"},
      {"disk refuses the record on add", freezeDisk,
       [&](int16_t h) { return btAdd(h, smallRecord("Neu").data()); }, -1,
       "btAdd: data write failed"},
      {"disk refuses the record on rewrite", freezeDisk,
       [&](int16_t h) { return btWrite(h, outsideKeys.data()); }, -1, "btWrite: data write failed"},
  };
  for (const Case& c : cases) {
    dropEngineState();
    std::filesystem::remove("small.dt");
    for (int k = 0; k < 3; ++k) std::filesystem::remove("small.nx" + std::to_string(k));
    std::filesystem::remove("small.jn");
    open();
    add(smallRecord("Bauer", "10115", "KUNDE"));
    add(smallRecord("Meier", "20095", "PRIVAT"));
    // Committed, so that the operation's own write is the first to reach the disk (records
    // appended after one of an interval wait for the commit in room already taken).
    ASSERT_EQ(btSync(h_), 1);
    c.plant(engine().fsys[h_ - 1]);
    EXPECT_EQ(c.operation(h_), c.result) << c.what;
    EXPECT_EQ(error(), c.text) << c.what;
  }
  dropEngineState();
}

TEST_F(Records, ChangesSurviveCloseAndReopen) {
  open();
  for (int i = 0; i < 40; ++i) add(smallRecord("name" + std::to_string(i), std::to_string(i % 7)));
  reopen();
  EXPECT_EQ(btCount(h_), 40);
  EXPECT_EQ(lioCheckIntegrity(h_), "");
  EXPECT_EQ(walk().size(), 40u);
}

}  // namespace
}  // namespace venra::engine
