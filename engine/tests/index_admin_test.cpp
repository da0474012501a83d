// Adding and removing indices of an open database.
#include <gtest/gtest.h>

#include <filesystem>

#include "engine/integrity_check.h"
#include "engine/tests/small_database.h"

namespace venra::engine {
namespace {

using test::fileBytes;
using test::le16At;
using test::SmallRecord;
using test::smallRecord;
using IndexAdmin = test::SmallDatabaseTest;

bool exists(const std::string& name) { return std::filesystem::exists(name); }

// The key specifications in the data file's header record (record 1, after the file header).
std::vector<std::pair<int, int>> headerRecordKeys() {
  std::vector<uint8_t> data = fileBytes("small.dt");
  std::vector<std::pair<int, int>> keys;
  for (int k = 0; k < le16At(data, 158); ++k)
    keys.emplace_back(le16At(data, 160 + 4 * k), le16At(data, 162 + 4 * k));
  return keys;
}

TEST_F(IndexAdmin, DeletingIndexZeroRenumbersTheOthers) {
  open();
  add(smallRecord("Bauer", "80331", "KUNDE"));
  add(smallRecord("Meier", "10115", "PRIVAT"));
  ASSERT_EQ(btSync(h_), 1);
  std::vector<uint8_t> postalIndex = fileBytes("small.nx1");
  ASSERT_EQ(btDelInx(h_, 0), 1);
  ASSERT_EQ(btSync(h_), 1);
  EXPECT_FALSE(exists("small.nx2"));
  EXPECT_EQ(headerRecordKeys(), (std::vector<std::pair<int, int>>{{12, 6}, {20, 10}}));
  EXPECT_EQ(fileBytes("small.nx0").size(), postalIndex.size());
  EXPECT_EQ(lioCheckIntegrity(h_), "");
  // keyNum 0 now names the postal code index.
  EXPECT_EQ(walk(), (std::vector<std::string>{"Meier", "Bauer"}));
  reopen();
  EXPECT_EQ(btCount(h_), 2);
}

TEST_F(IndexAdmin, DeletingTheCurrentIndexKeepsSteppingSound) {
  open();
  add(smallRecord("Bauer", "80331", "KUNDE"));
  add(smallRecord("Meier", "10115", "PRIVAT"));
  add(smallRecord("Zander", "50667", "ANDERS"));
  ASSERT_EQ(btSelect(h_, 1), 1);
  SmallRecord r{};
  ASSERT_EQ(btStart(h_, r.data()), 1);  // Meier, in postal code order
  ASSERT_EQ(btDelInx(h_, 1), 1);        // index 1 is now the matchcode index
  ASSERT_EQ(btNext(h_, r.data()), 1);
  EXPECT_EQ(test::nameOf(r), "Meier");  // PRIVAT is the last matchcode: the end again
  EXPECT_EQ(btStatus(), -1);
  ASSERT_EQ(btDelInx(h_, 1), 1);  // keyNum 1 no longer exists: index 0, no current record
  EXPECT_EQ(btRecNum(h_, nullptr), 0);
  EXPECT_EQ(walk(), (std::vector<std::string>{"Bauer", "Meier", "Zander"}));
}

TEST_F(IndexAdmin, RefusalsOfDelete) {
  ASSERT_EQ(btCreate("small", 40, std::vector<KeySpec>{{0, 12}, {-1, 0}}.data(), 1), 1);
  h_ = btOpen("small");
  EXPECT_EQ(btDelInx(h_, 0), 0);
  EXPECT_EQ(error(), "btDelInx: Cannot delete the only index!");
  EXPECT_EQ(btDelInx(h_, 1), 0);
  EXPECT_EQ(error(), "btDelInx: Index number out of range (keyCount==1)");
}

TEST_F(IndexAdmin, RefusalsOfAdd) {
  open();
  struct Case {
    int16_t offset, length;
    int16_t result;
    const char* text;
  } cases[] = {
      {30, 11, 0, "btAddInx: Key size is bad"},
      {-1, 4, 0, "btAddInx: Key size is bad"},
      {0, 0, 0, "btAddInx: Key size is bad"},
      {0, 58, 0, "btAddInx: Key size is bad"},  // 58 bytes do not fit a 40-byte record
  };
  for (const Case& c : cases) {
    EXPECT_EQ(btAddInx(h_, c.offset, c.length, 0), c.result);
    EXPECT_EQ(error(), c.text);
  }
  // Nine key specifications fill 38 of the 40 bytes of the header record: no room for a tenth.
  for (int i = 3; i < 9; ++i) ASSERT_EQ(btAddInx(h_, 0, 2, 0), 1) << error();
  EXPECT_EQ(btAddInx(h_, 0, 2, 0), 0);
  EXPECT_EQ(error(), "btAddInx: Maximum number of indices already defined");
  EXPECT_EQ(lioCheckIntegrity(h_), "");
}

TEST_F(IndexAdmin, KeyTooLongForDuplicatesIsRefusedByTheFile) {
  ASSERT_EQ(btCreate("wide", 100, std::vector<KeySpec>{{0, 12}, {-1, 0}}.data(), 0), 1);
  h_ = btOpen("wide");
  EXPECT_EQ(btAddInx(h_, 0, 58, 0), 0);
  EXPECT_EQ(error(), "btAddInx: Could not create index 'wide.nx1'");
  EXPECT_FALSE(exists("wide.nx1"));
  EXPECT_EQ(btAddInx(h_, 0, 57, 0), 1);
  for (int i = 2; i < 10; ++i) ASSERT_EQ(btAddInx(h_, 0, 2, 0), 1) << error();
  EXPECT_EQ(btAddInx(h_, 0, 2, 0), 0);
  EXPECT_EQ(error(), "btAddInx: Maximum number of indices already defined");
}

TEST_F(IndexAdmin, AddToAnEmptyDatabaseWritesTheHeaderRecord) {
  open();
  ASSERT_EQ(btAddInx(h_, 30, 10, 0), 1);
  ASSERT_EQ(btSync(h_), 1);
  EXPECT_TRUE(exists("small.nx3"));
  EXPECT_EQ(headerRecordKeys(),
            (std::vector<std::pair<int, int>>{{0, 12}, {12, 6}, {20, 10}, {30, 10}}));
}

TEST_F(IndexAdmin, AddBuildsFromTheRecordsAndKeepsTheCurrentRecord) {
  open();
  for (int i = 0; i < 60; ++i) {
    SmallRecord r = smallRecord("n" + std::to_string(i), "", "", static_cast<uint8_t>(i % 5));
    add(r);
  }
  SmallRecord r = smallRecord("n17");
  ASSERT_EQ(btRead(h_, r.data()), 1);
  int32_t current = btRecNum(h_, nullptr);
  ASSERT_EQ(btAddInx(h_, 39, 1, 0), 1);  // the byte outside the other keys: many duplicates
  EXPECT_EQ(btRecNum(h_, nullptr), current);
  EXPECT_EQ(lioCheckIntegrity(h_), "");
  ASSERT_EQ(btSelect(h_, 3), 1);
  EXPECT_EQ(walk().size(), 60u);
  reopen();
  EXPECT_EQ(btCount(h_), 60);
  EXPECT_EQ(lioCheckIntegrity(h_), "");
}

}  // namespace
}  // namespace venra::engine
