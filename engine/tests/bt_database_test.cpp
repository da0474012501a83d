/*
 * Checks creating, opening, syncing and closing a database through the bt calls, comparing results
 * and error texts and reading the files byte by byte. Expected sizes follow from a 158-byte file
 * header with fixed-size records after it, of which record 1 holds the schema. Some tests also
 * look into engine() or write through the lio calls, because bt results alone do not show which
 * slots stay open or what is unsynced. Handle h is entry h - 1 of fsys.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "engine/bt.h"
#include "engine/database_table.h"
#include "engine/file_layer.h"
#include "engine/tests/engine_test_support.h"

namespace venra::engine {
namespace {

using test::fileBytes;
using test::le16At;
using test::le32At;
using test::writeFileBytes;

using BtDatabase = test::EngineTest;

// {-1, 0} ends the list. With duplicates allowed each index key grows by 3 bytes: 42, 8 and 39
// become 45, 11 and 42.
const KeySpec kThreeKeys[] = {{620, 42}, {171, 8}, {0, 39}, {-1, 0}};

bool exists(const char* name) { return std::filesystem::exists(name); }

TEST_F(BtDatabase, CreateWritesHeaderAndHeaderRecord) {
  ASSERT_EQ(btCreate("adrdaten", 1065, kThreeKeys, 1), 1);
  std::vector<uint8_t> data = fileBytes("adrdaten.dt");
  ASSERT_EQ(data.size(), 158u + 1065u);
  EXPECT_STREQ(reinterpret_cast<const char*>(data.data()), "adrdaten.dt");
  EXPECT_EQ(le16At(data, 66), 7);
  EXPECT_EQ(le16At(data, 68), 6);
  EXPECT_EQ(le16At(data, 70), 1065);
  EXPECT_EQ(le32At(data, 72), 0u);  // free list
  EXPECT_EQ(le16At(data, 76), 1065);
  EXPECT_EQ(le32At(data, 86), 1u);  // records in use: the header record
  EXPECT_EQ(le16At(data, 90), 0);   // modified mark
  EXPECT_EQ(le16At(data, 152), 0);

  std::vector<uint8_t> header(data.begin() + 158, data.end());
  std::vector<uint8_t> expected(1065, 0);
  // 16-bit numbers, low byte first: the key count 3, then offset and length of each key. 0x6C,
  // 0x02 is 0x026C = 620. These 2 + 3 * 4 = 14 bytes are also the smallest record size for three
  // keys.
  const uint8_t schema[] = {3, 0, 0x6C, 0x02, 42, 0, 171, 0, 8, 0, 0, 0, 39, 0};
  std::memcpy(expected.data(), schema, sizeof schema);
  EXPECT_EQ(header, expected);

  std::vector<uint8_t> index = fileBytes("adrdaten.nx0");
  ASSERT_EQ(index.size(), 158u);
  EXPECT_STREQ(reinterpret_cast<const char*>(index.data()), "adrdaten.nx0");
  EXPECT_EQ(le16At(index, 68), 1);
  EXPECT_EQ(le16At(index, 70), 45);
  // A node of 45-byte keys: 4 bytes for count and child 0, 14 * (45 + 6) = 714 for the entries,
  // and the unused last byte.
  EXPECT_EQ(le16At(index, 76), 719);
  EXPECT_EQ(le16At(index, 152), 1);
  EXPECT_EQ(le16At(fileBytes("adrdaten.nx1"), 70), 11);
  EXPECT_EQ(le16At(fileBytes("adrdaten.nx2"), 70), 42);
  EXPECT_FALSE(exists("adrdaten.nx3"));
}

TEST_F(BtDatabase, CreateOfAnExistingDatabaseGivesZeroAndChangesNothing) {
  ASSERT_EQ(btCreate("adrdaten", 1065, kThreeKeys, 1), 1);
  std::vector<uint8_t> before = fileBytes("adrdaten.dt");
  // 0 tells an existing database from a bad schema, which gives -1.
  EXPECT_EQ(btCreate("adrdaten", 1065, kThreeKeys, 1), 0);
  EXPECT_STREQ(btErrorText(), "btCreate: could not create adrdaten.dt (already exists?)");
  EXPECT_EQ(fileBytes("adrdaten.dt"), before);
}

TEST_F(BtDatabase, CreateRefusesBadSchemas) {
  // Eleven keys, one above the limit of ten, plus the end mark.
  KeySpec eleven[12];
  for (int i = 0; i < 11; ++i) eleven[i] = {static_cast<int16_t>(i), 1};
  eleven[11] = {-1, 0};
  const KeySpec none[] = {{-1, 0}};
  const KeySpec long1[] = {{0, 10}, {10, 61}, {-1, 0}};
  // 95 + 6 = 101 reaches one byte past the 100-byte record, though each length alone is allowed.
  const KeySpec reach[] = {{0, 10}, {95, 6}, {-1, 0}};
  const KeySpec zero[] = {{0, 0}, {-1, 0}};
  const KeySpec one[] = {{0, 4}, {-1, 0}};
  const std::string tooLong(61, 'n');
  struct Case {
    const char* base;
    int16_t size;
    const KeySpec* keys;
    int16_t duplicates;
    int16_t result;
    const char* text;
  };
  const Case cases[] = {
      {"a", 100, eleven, 0, -1, "btCreate: bad number of indices (11)"},
      {"b", 100, none, 0, -1, "btCreate: bad number of indices (0)"},
      {"c", 13, kThreeKeys, 0, -1, "btCreate: datasize too small. minSize==14"},
      {"d", 100, long1, 0, -1, "btCreate: bad keysize for index 1 of 61"},
      {"e", 100, zero, 0, -1, "btCreate: bad keysize for index 0 of 0"},
      {"f", 100, reach, 0, -1, "btCreate: Key size is bad"},
      {tooLong.c_str(), 100, one, 0, -1, "btCreate: base name too long (at most 60 characters)"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(btCreate(c.base, c.size, c.keys, c.duplicates), c.result) << c.text;
    EXPECT_STREQ(btErrorText(), c.text);
  }
  EXPECT_FALSE(exists("a.dt"));
  EXPECT_FALSE(exists("c.dt"));
  // A bad key length for index 1 comes after the data file and index 0 were made.
  EXPECT_TRUE(exists("d.dt"));
  EXPECT_TRUE(exists("d.nx0"));
  EXPECT_FALSE(exists("d.nx1"));
}

TEST_F(BtDatabase, DuplicateKeysLeaveRoomForTheSequenceNumber) {
  // The sequence number takes 3 bytes and an index key has at most 60: 58 + 3 = 61 is refused, 57
  // + 3 = 60 just fits.
  for (int16_t length : {58, 59, 60}) {
    const KeySpec keys[] = {{0, length}, {-1, 0}};
    std::string base = "k" + std::to_string(length);
    EXPECT_EQ(btCreate(base.c_str(), 100, keys, 1), -1);
    EXPECT_EQ(std::string(btErrorText()), "btCreate: could not create index " + base + ".nx0");
  }
  const KeySpec keys57[] = {{0, 57}, {-1, 0}};
  EXPECT_EQ(btCreate("k57", 100, keys57, 1), 1);
  const KeySpec keys60[] = {{0, 60}, {-1, 0}};
  // Without duplicates nothing is added, so the key may use all 60 bytes.
  EXPECT_EQ(btCreate("plain60", 100, keys60, 0), 1);
}

TEST_F(BtDatabase, OpenGivesHandlesUntilTheTableIsFull) {
  const KeySpec one[] = {{0, 4}, {-1, 0}};
  ASSERT_EQ(btCreate("db", 16, one, 0), 1);
  // Each open takes two file slots, data file and index, so 15 opens use exactly the 30 slots. The
  // next one must report the full table, not a lack of slots.
  for (int h = 1; h <= 15; ++h) ASSERT_EQ(btOpen("db"), h);
  EXPECT_EQ(btOpen("db"), 0);
  EXPECT_STREQ(btErrorText(), "btOpen: fsys[] full!");
  EXPECT_EQ(btClose(3), 1);
  EXPECT_EQ(btOpen("db"), 3);  // the first free entry
  for (int h = 1; h <= 15; ++h) EXPECT_EQ(btClose(h), 1);
}

TEST_F(BtDatabase, HandleCheck) {
  const KeySpec one[] = {{0, 4}, {-1, 0}};
  ASSERT_EQ(btCreate("db", 16, one, 0), 1);
  ASSERT_EQ(btOpen("db"), 1);
  struct Case {
    int16_t handle;
    const char* closeText;
    const char* syncText;
  };
  // Out of range, the text gives handle - 1, the index into the table: 0 becomes -1 and 16 becomes
  // 15. A handle in range but not open is printed unchanged.
  const Case cases[] = {
      {0, "btClose: fd out of range (-1)", "btSync: fd out of range (-1)"},
      {16, "btClose: fd out of range (15)", "btSync: fd out of range (15)"},
      {-5, "btClose: fd out of range (-6)", "btSync: fd out of range (-6)"},
      {3, "btClose: bad fd given (3)", "btSync: bad fd given (3)"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(btClose(c.handle), -1);
    EXPECT_STREQ(btErrorText(), c.closeText);
    EXPECT_EQ(btSync(c.handle), -1);
    EXPECT_STREQ(btErrorText(), c.syncText);
  }
  EXPECT_EQ(btClose(1), 1);
  EXPECT_EQ(btClose(1), -1);
  EXPECT_STREQ(btErrorText(), "btClose: bad fd given (1)");
}

TEST_F(BtDatabase, SyncKeepsAnEarlierErrorTextAndCloseEmptiesIt) {
  const KeySpec one[] = {{0, 4}, {-1, 0}};
  ASSERT_EQ(btCreate("db", 16, one, 0), 1);
  int16_t h = btOpen("db");
  ASSERT_EQ(btClose(9), -1);
  EXPECT_EQ(btSync(h), 1);
  EXPECT_STREQ(btErrorText(), "btClose: bad fd given (9)");
  EXPECT_EQ(btClose(h), 1);
  EXPECT_STREQ(btErrorText(), "");
}

TEST_F(BtDatabase, OpenReadsTheSchemaAndStartsWithoutCurrentRecord) {
  ASSERT_EQ(btCreate("adrdaten", 1065, kThreeKeys, 1), 1);
  int16_t h = btOpen("adrdaten");
  ASSERT_EQ(h, 1);
  const Database& db = engine().fsys[0];
  EXPECT_TRUE(db.inUse);
  EXPECT_STREQ(db.baseName, "adrdaten");
  EXPECT_EQ(db.keyCount, 3);
  EXPECT_EQ(db.keyNum, 0);
  EXPECT_EQ(db.keys[1].offset, 171);
  EXPECT_EQ(db.keys[1].length, 8);
  EXPECT_EQ(db.currentNumber, 0);
  EXPECT_EQ(db.current, std::vector<uint8_t>(1065, 0));
  EXPECT_EQ(recordSizeOf(db), 1065);
  EXPECT_EQ(lioCount(db.dataSlot), 1);
  EXPECT_EQ(btClose(h), 1);
  for (const FileSlot& slot : engine().slots) EXPECT_FALSE(slot.open());
}

// A database "db" of 16-byte records, open, with record 2 written and not yet synced.
int16_t openWithUnsyncedRecord() {
  const KeySpec one[] = {{0, 4}, {-1, 0}};
  EXPECT_EQ(btCreate("db", 16, one, 0), 1);
  int16_t h = btOpen("db");
  const Database& db = engine().fsys[h - 1];
  std::vector<uint8_t> record(16, 'r');
  // Record 1 is the header record, so the first one allocated is number 2.
  EXPECT_EQ(lioAlloc(db.dataSlot), 2);
  EXPECT_EQ(lioWrite(db.dataSlot, 2, record.data()), 16);
  return h;
}

TEST_F(BtDatabase, AChangeLeftUnsyncedLocksTheDatabaseUntilSynced) {
  int16_t h = openWithUnsyncedRecord();
  // The data file's header has carried the modified mark (offset 90) since the change, and a file
  // so marked is not opened again, not even by the same program.
  EXPECT_EQ(btOpen("db"), 0);
  EXPECT_STREQ(btErrorText(), "btOpen: could not open data file (db.dt)");
  ASSERT_EQ(btSync(h), 1);
  int16_t second = btOpen("db");
  EXPECT_EQ(second, 2);
  EXPECT_EQ(btClose(second), 1);
  EXPECT_EQ(btClose(h), 1);
}

TEST_F(BtDatabase, SyncWritesTheCountsAndClearsTheMark) {
  int16_t h = openWithUnsyncedRecord();
  std::vector<uint8_t> data = fileBytes("db.dt");
  // The mark reaches the file before the new count does: until the sync, offset 86 still gives 1
  // record although 2 are in use.
  EXPECT_EQ(le16At(data, 90), 1);
  EXPECT_EQ(le32At(data, 86), 1u);
  ASSERT_EQ(btSync(h), 1);
  data = fileBytes("db.dt");
  EXPECT_EQ(le16At(data, 90), 0);
  EXPECT_EQ(le32At(data, 86), 2u);
  EXPECT_EQ(data.size(), 158u + 2 * 16);
  EXPECT_EQ(btClose(h), 1);
}

TEST_F(BtDatabase, TakeKeyCopiesTheKeyAndATerminator) {
  const KeySpec keys[] = {{2, 3}, {0, 8}, {-1, 0}};
  ASSERT_EQ(btCreate("db", 16, keys, 0), 1);
  int16_t h = btOpen("db");
  const Database& db = engine().fsys[h - 1];
  const char record[16] = "abcdefghijklmno";
  // Filled with 'z' so that the zeros found later must come from takeKey.
  std::memset(engine().keyBuffer, 'z', kKeyBufferBytes);
  ASSERT_EQ(takeKey(db, 0, record), 1);
  EXPECT_STREQ(reinterpret_cast<const char*>(engine().keyBuffer), "cde");
  for (size_t i = 3; i < kKeyBufferBytes; ++i) EXPECT_EQ(engine().keyBuffer[i], 0);
  ASSERT_EQ(takeKey(db, 1, record), 1);
  EXPECT_STREQ(reinterpret_cast<const char*>(engine().keyBuffer), "abcdefgh");
  // Only keys 0 and 1 exist; 2 gives 0 and leaves the last key in the buffer.
  EXPECT_EQ(takeKey(db, 2, record), 0);
  EXPECT_STREQ(reinterpret_cast<const char*>(engine().keyBuffer), "abcdefgh");
  EXPECT_EQ(btClose(h), 1);
}

TEST_F(BtDatabase, BaseNamesThatDoNotFitAreRefused) {
  std::string sixty(60, 'b');
  // Ten keys, the most allowed; they may overlap, as {0, 4} and {0, 1} do.
  const KeySpec keys[] = {{0, 4}, {4, 4}, {8, 4}, {12, 4}, {0, 1}, {1, 1},
                          {2, 1}, {3, 1}, {4, 1}, {5, 1},  {-1, 0}};
  ASSERT_EQ(btCreate(sixty.c_str(), 64, keys, 0), 1);
  EXPECT_TRUE(exists((sixty + ".nx9").c_str()));
  int16_t h = btOpen(sixty.c_str());
  EXPECT_EQ(h, 1);
  EXPECT_EQ(btClose(h), 1);
  std::string longer(61, 'b');
  EXPECT_EQ(btOpen(longer.c_str()), -1);
  EXPECT_STREQ(btErrorText(), "btOpen: base name too long (at most 60 characters)");
  EXPECT_EQ(btOpen(nullptr), -1);
}

// A database with ten indices takes 11 file slots: two fit into 30, a third does not.
TEST_F(BtDatabase, FileSlotsRunOutBeforeTheTable) {
  const KeySpec keys[] = {{0, 4}, {4, 4}, {8, 4}, {12, 4}, {0, 1}, {1, 1},
                          {2, 1}, {3, 1}, {4, 1}, {5, 1},  {-1, 0}};
  ASSERT_EQ(btCreate("ten", 64, keys, 0), 1);
  EXPECT_EQ(btOpen("ten"), 1);
  EXPECT_EQ(btOpen("ten"), 2);
  EXPECT_EQ(btOpen("ten"), -1);
  // Two opens hold 22 slots, leaving 8 of 30: the data file and indices 0 to 6 take them, so index
  // 7 is the first to fail.
  EXPECT_STREQ(btErrorText(), "btOpen: could not open index file ten.nx7");
  EXPECT_FALSE(engine().fsys[2].inUse);
  int open = 0;
  for (const FileSlot& slot : engine().slots) open += slot.open();
  EXPECT_EQ(open, 22);  // the third one's files were closed again
  EXPECT_EQ(btClose(1), 1);
  EXPECT_EQ(btClose(2), 1);
}

// Damaged databases: each case spoils one thing of a sound two-index database and expects a
// clean refusal that leaves every file slot free.
TEST_F(BtDatabase, OpenRefusesDamagedDatabases) {
  const KeySpec keys[] = {{0, 4}, {4, 8}, {-1, 0}};
  ASSERT_EQ(btCreate("good", 32, keys, 1), 1);
  const std::vector<uint8_t> data = fileBytes("good.dt");
  const std::vector<uint8_t> index0 = fileBytes("good.nx0");
  const std::vector<uint8_t> index1 = fileBytes("good.nx1");
  using Files = std::vector<std::vector<uint8_t>>;  // dt, nx0, nx1; empty: no file
  // From here the key count lies at r, key 0's offset at r + 2 and length at r + 4, and key 1's
  // offset at r + 6, each low byte first. Key count 8 needs 2 + 8 * 4 = 34 of the 32 bytes, key 1
  // moved to 25 ends at 33, and a high byte of 0x80 or 0xFF makes a number negative.
  const size_t r = 158;                             // the header record
  struct Case {
    const char* what;
    std::function<void(Files&)> patch;
    int16_t result;
    const char* text;
  };
  const char* improper =
      "btOpen: could not read header record (improper btCreate?"
      "?)";
  // The result is 0 when the data file itself cannot be opened and -1 for what is found after
  // that. Key length 5 is valid by itself but calls for index keys of 5 + 3 = 8 bytes, while index
  // 0 was made with 4 + 3 = 7.
  const Case cases[] = {
      {"no data file", [](Files& f) { f[0].clear(); }, 0,
       "btOpen: could not open data file (bad.dt)"},
      {"truncated data header", [](Files& f) { f[0].resize(100); }, 0,
       "btOpen: could not open data file (bad.dt)"},
      {"index file as data file", [](Files& f) { f[0] = f[1]; }, -1,
       "btOpen: could not read datasize"},
      {"no header record",
       [](Files& f) {
         f[0].resize(158);
         // The count is cleared as well, so that it agrees with the file length and only the
         // record is missing.
         f[0][86] = 0;
       },
       -1, improper},
      {"header record not counted", [](Files& f) { f[0][86] = 0; }, -1, improper},
      {"key count 0", [=](Files& f) { f[0][r] = 0; }, -1, improper},
      {"key count 11", [=](Files& f) { f[0][r] = 11; }, -1, improper},
      {"key count negative", [=](Files& f) { f[0][r + 1] = 0x80; }, -1, improper},
      {"key count beyond the record", [=](Files& f) { f[0][r] = 8; }, -1, improper},
      {"key length 0", [=](Files& f) { f[0][r + 4] = 0; }, -1, improper},
      {"key length 61", [=](Files& f) { f[0][r + 4] = 61; }, -1, improper},
      {"key past the record", [=](Files& f) { f[0][r + 6] = 25; }, -1, improper},
      {"negative key offset", [=](Files& f) { f[0][r + 7] = 0xFF; }, -1, improper},
      {"no index file 1", [](Files& f) { f[2].clear(); }, -1,
       "btOpen: could not open index file bad.nx1"},
      {"data file as index", [](Files& f) { f[2] = f[0]; }, -1,
       "btOpen: could not open index file bad.nx1"},
      {"index of another key length", [=](Files& f) { f[0][r + 4] = 5; }, -1,
       "btOpen: could not open index file bad.nx0"},
      {"index root past its end",
       [](Files& f) {
         // The index holds no node yet, so the numbers set here point beyond its end.
         f[2][78] = 1;
         f[2][86] = 1;
         f[2][82] = 1;
       },
       -1, "btOpen: could not open index file bad.nx1"},
      {"index marked modified", [](Files& f) { f[2][90] = 1; }, -1,
       "btOpen: could not open index file bad.nx1"},
  };
  const char* names[] = {"bad.dt", "bad.nx0", "bad.nx1"};
  for (const Case& c : cases) {
    Files files = {data, index0, index1};
    c.patch(files);
    for (int i = 0; i < 3; ++i) {
      // Removed first, so that a file left out in this case does not survive from the one before.
      std::filesystem::remove(names[i]);
      if (!files[i].empty()) writeFileBytes(names[i], files[i]);
    }
    EXPECT_EQ(btOpen("bad"), c.result) << c.what;
    EXPECT_STREQ(btErrorText(), c.text) << c.what;
    EXPECT_FALSE(engine().fsys[0].inUse) << c.what;
    // Covers files opened before the damage was met: with a bad index 1, the data file and index 0
    // must be closed again.
    for (const FileSlot& slot : engine().slots) EXPECT_FALSE(slot.open()) << c.what;
  }
  // Handle 1 again: no refusal above used up a table entry.
  int16_t h = btOpen("good");
  EXPECT_EQ(h, 1);
  EXPECT_EQ(btClose(h), 1);
}

}  // namespace
}  // namespace venra::engine
