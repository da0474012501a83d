// Searching and moving through a database: results, the cursor status word and error texts.
#include <gtest/gtest.h>

#include <functional>

#include "engine/btree_delete.h"
#include "engine/database_table.h"
#include "engine/tests/small_database.h"

namespace venra::engine {
namespace {

using test::SmallRecord;
using test::smallRecord;
using Navigation = test::SmallDatabaseTest;

// Without a current record btNext and btPrev fall back to btStart, so on an empty database their
// error text names btStart and not the function called.
TEST_F(Navigation, EmptyDatabaseFindsNothing) {
  open();
  struct Case {
    const char* name;
    std::function<int16_t(int16_t, void*)> operation;
    const char* text;
  } cases[] = {
      {"btStart", btStart, "btStart: Search operation failed"},
      {"btEnd", btEnd, "btEnd: Search operation failed"},
      {"btNext", btNext, "btStart: Search operation failed"},  // no current record: btStart
      {"btPrev", btPrev, "btStart: Search operation failed"},
      {"btFind", btFind,
       "btFind: Search partial failed (?"
       "?)"},
      {"btRead", btRead, "btRead: key 'Meier' not found."},
  };
  for (const Case& c : cases) {
    SmallRecord r = smallRecord("Meier");
    EXPECT_EQ(c.operation(h_, r.data()), 0) << c.name;
    EXPECT_EQ(error(), c.text) << c.name;
  }
}

// The steps share one cursor, so their order matters. A real move gives -3, even when it arrives
// at the last record: the first btNext to Zander gives -3, and the one after it stays on Zander
// and gives -1. btPrev does the same at Bauer with -2. The calls return 1 even at an end, so a
// loop has to watch btStatus.
TEST_F(Navigation, StepsReportStartEndAndMoves) {
  open();
  for (const char* name : {"Bauer", "Meier", "Zander"}) add(smallRecord(name));
  SmallRecord r{};
  struct Step {
    int16_t (*operation)(int16_t, void*);
    const char* name;
    int16_t status;
  } steps[] = {
      {btStart, "Bauer", -2}, {btNext, "Meier", -3}, {btNext, "Zander", -3},
      {btNext, "Zander", -1}, {btPrev, "Meier", -3}, {btPrev, "Bauer", -3},
      {btPrev, "Bauer", -2},  {btEnd, "Zander", -1}, {btNext, "Zander", -1},
  };
  for (const Step& s : steps) {
    ASSERT_EQ(s.operation(h_, r.data()), 1);
    EXPECT_EQ(test::nameOf(r), s.name);
    EXPECT_EQ(btStatus(), s.status) << s.name;
  }
}

TEST_F(Navigation, NextWithoutCurrentRecordStartsAtTheFirst) {
  open();
  for (const char* name : {"Meier", "Bauer"}) add(smallRecord(name));
  reopen();
  // Reopening leaves no current record, which btRecNum reports as 0. btNext then acts like btStart
  // and gives Bauer, first by key although added second.
  ASSERT_EQ(btRecNum(h_, nullptr), 0);
  SmallRecord r{};
  EXPECT_EQ(btNext(h_, r.data()), 1);
  EXPECT_EQ(test::nameOf(r), "Bauer");
  EXPECT_EQ(btStatus(), -2);
}

// "Meis" passes over Meier and gets Meise; "Meiz" passes over both and gets Zander. When no key is
// high enough, as for "Zz", btFind settles on the last record instead of failing, so a caller that
// needs a match must compare the key it got.
TEST_F(Navigation, FindGivesTheFirstKeyNotBelowThePrefix) {
  open();
  for (const char* name : {"Bauer", "Meier", "Meise", "Zander"}) add(smallRecord(name));
  struct Case {
    const char* given;
    const char* found;
  } cases[] = {{"Mei", "Meier"}, {"Meis", "Meise"}, {"Meier", "Meier"},
               {"A", "Bauer"},   {"Zz", "Zander"},  {"Meiz", "Zander"}};
  for (const Case& c : cases) {
    SmallRecord r = smallRecord(c.given);
    ASSERT_EQ(btFind(h_, r.data()), 1) << c.given;
    EXPECT_EQ(test::nameOf(r), c.found) << c.given;
    SmallRecord next{};
    ASSERT_EQ(btNext(h_, next.data()), 1);  // the cursor stands on the record found
    EXPECT_EQ(btStatus(), std::string(c.found) == "Zander" ? -1 : -3) << c.given;
  }
}

// The order 4, 9, 7 neither rises nor falls, so the walk over the equal keys can match it only if
// they are kept by insertion and not by record number.
TEST_F(Navigation, DuplicatesComeBackInInsertionOrder) {
  open();
  for (int i = 0; i < 9; ++i) add(smallRecord("filler" + std::to_string(i)));  // records 2 ... 10
  // Released 7, 9, 4: the free list gives them back as 4, 9, 7.
  for (int32_t n : {7, 9, 4}) {
    // The fillers start at record 2, so record 7 holds "filler5". btDelete takes no key and
    // removes the current record, hence the btRead before it.
    SmallRecord r = smallRecord("filler" + std::to_string(n - 2));
    ASSERT_EQ(btRead(h_, r.data()), 1);
    ASSERT_EQ(btDelete(h_), 1);
  }
  for (int32_t expected : {4, 9, 7}) EXPECT_EQ(add(smallRecord("Same")), expected);
  SmallRecord r = smallRecord("Same");
  ASSERT_EQ(btRead(h_, r.data()), 1);
  EXPECT_EQ(btRecNum(h_, nullptr), 4);
  ASSERT_EQ(btNext(h_, r.data()), 1);
  EXPECT_EQ(btRecNum(h_, nullptr), 9);
  ASSERT_EQ(btNext(h_, r.data()), 1);
  EXPECT_EQ(btRecNum(h_, nullptr), 7);
  ASSERT_EQ(btPrev(h_, r.data()), 1);
  EXPECT_EQ(btRecNum(h_, nullptr), 9);
}

TEST_F(Navigation, ReadOfAMissingKeyKeepsTheCurrentRecord) {
  open();
  add(smallRecord("Bauer"));
  int32_t meier = add(smallRecord("Meier"));
  SmallRecord r = smallRecord("Mei");
  // Unlike btFind, btRead needs the whole key, so "Mei" does not match Meier. The failure leaves
  // the cursor on the record added last.
  EXPECT_EQ(btRead(h_, r.data()), 0);
  EXPECT_EQ(error(), "btRead: key 'Mei' not found.");
  EXPECT_EQ(btRecNum(h_, nullptr), meier);
  ASSERT_EQ(btNext(h_, r.data()), 1);  // still steps from Meier
  EXPECT_EQ(btStatus(), -1);
  // A successful read empties the error text; btSync does not.
  r = smallRecord("Mei");
  ASSERT_EQ(btRead(h_, r.data()), 0);
  ASSERT_EQ(btSync(h_), 1);
  EXPECT_EQ(error(), "btRead: key 'Mei' not found.");
  r = smallRecord("Bauer");
  ASSERT_EQ(btRead(h_, r.data()), 1);
  EXPECT_EQ(error(), "");
}

// Index 0 orders by name, 1 by postal code and 2 by matchcode. After btSelect the next step goes
// to the current record's neighbour in the new order.
TEST_F(Navigation, SelectChangesTheOrderAndKeepsTheRecord) {
  open();
  add(smallRecord("Bauer", "80331", "KUNDE"));
  add(smallRecord("Meier", "10115", "PRIVAT"));
  add(smallRecord("Zander", "50667", "FIRMA"));
  EXPECT_EQ(walk(), (std::vector<std::string>{"Bauer", "Meier", "Zander"}));
  ASSERT_EQ(btSelect(h_, 1), 1);
  EXPECT_EQ(btRecNum(h_, nullptr), 4);  // Zander, the last record walked, stays current
  SmallRecord r{};
  ASSERT_EQ(btPrev(h_, r.data()), 1);
  EXPECT_EQ(test::nameOf(r), "Meier");  // postal code order: 10115, 50667, 80331
  EXPECT_EQ(walk(), (std::vector<std::string>{"Meier", "Zander", "Bauer"}));
  ASSERT_EQ(btSelect(h_, 2), 1);
  EXPECT_EQ(walk(), (std::vector<std::string>{"Zander", "Bauer", "Meier"}));
}

TEST_F(Navigation, SelectWithoutCurrentRecordStillChangesTheIndex) {
  open();
  add(smallRecord("Bauer", "80331"));
  add(smallRecord("Meier", "10115"));
  reopen();
  // The 0 does not mean that the selection was refused: there was no record to find again in index
  // 1, yet the walk runs by postal code.
  EXPECT_EQ(btSelect(h_, 1), 0);
  EXPECT_EQ(walk(), (std::vector<std::string>{"Meier", "Bauer"}));
}

// btSelect looks up the current record in the new index. If its entry is missing there, the call
// returns -1 and leaves no current record.
TEST_F(Navigation, SelectOfAnIndexThatLostTheRecordClearsTheCurrentRecord) {
  open();
  add(smallRecord("Bauer", "80331"));
  add(smallRecord("Meier", "10115"));
  // Index 1 loses Meier's entry behind the engine's back.
  Database& db = engine().fsys[h_ - 1];
  // The postal code starts at byte 12 of the record. The expected 3 equals Meier's record number,
  // as Bauer got 2.
  ASSERT_EQ(lioDelete(indexSlotOf(db, 1), smallRecord("", "10115").data() + 12), 3);
  EXPECT_EQ(btSelect(h_, 1), -1);
  EXPECT_EQ(error(), "btSelect: Could not find key for data record");
  EXPECT_EQ(btRecNum(h_, nullptr), 0);
}

TEST_F(Navigation, SelectOutOfRangeNamesTheIndexCount) {
  open();
  EXPECT_EQ(btSelect(h_, 3), 0);
  EXPECT_EQ(error(), "btSelect: key given is out of range (0 <= keyNum < 3");
  EXPECT_EQ(btSelect(h_, -1), 0);
}

TEST_F(Navigation, KeysCompareAsUnsignedBytes) {
  open();
  // The first bytes rise from 0x20 to 0xC4. As a signed char 0xC4 would be negative and sort
  // first. Capitals precede small letters, so Zeder comes before apfel.
  for (const char* name : {"\xC4rger", "apfel", "Zeder", "1000", "?KUNDE", " "})
    add(smallRecord(name));
  EXPECT_EQ(walk(),
            (std::vector<std::string>{" ", "1000", "?KUNDE", "Zeder", "apfel", "\xC4rger"}));
}

TEST_F(Navigation, BadHandlesFailEveryOperation) {
  open();
  SmallRecord r{};
  std::function<int32_t(int16_t)> operations[] = {
      [&](int16_t h) { return btRead(h, r.data()); },
      [&](int16_t h) { return btFind(h, r.data()); },
      [&](int16_t h) { return btStart(h, r.data()); },
      [&](int16_t h) { return btEnd(h, r.data()); },
      [&](int16_t h) { return btNext(h, r.data()); },
      [&](int16_t h) { return btPrev(h, r.data()); },
      [&](int16_t h) { return btSelect(h, 0); },
      [&](int16_t h) { return btAdd(h, r.data()); },
      [&](int16_t h) { return btWrite(h, r.data()); },
      [&](int16_t h) { return btDelete(h); },
      [&](int16_t h) { return btDelInx(h, 0); },
      [&](int16_t h) { return btAddInx(h, 0, 4, 0); },
      [&](int16_t h) { return btCount(h); },
      [&](int16_t h) { return btRecNum(h, nullptr); },
  };
  struct Case {
    int16_t handle;
    // Handles start at 1, and the range messages show the handle minus 1: 0 gives -1 and 16 gives
    // 15. Handle 3 is in range but not open, and that message shows the handle itself.
    const char* message;
  } cases[] = {{0, "fd out of range (-1)"}, {16, "fd out of range (15)"}, {3, "bad fd given (3)"}};
  for (auto& operation : operations) {
    for (const Case& c : cases) {
      EXPECT_EQ(operation(c.handle), -1) << c.handle;
      EXPECT_NE(error().find(c.message), std::string::npos) << error();
    }
  }
}

}  // namespace
}  // namespace venra::engine
