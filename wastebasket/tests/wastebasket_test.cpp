// Deletes into the wastebasket, restores, removal for good and expiry, refusals that keep the
// record where it was, and the start-up's resolution of each interrupted step.
#include "wastebasket/wastebasket.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>

#include "app/record_lookup.h"
#include "unitext/text_store.h"
#include "wastebasket/keep_setting.h"
#include "wastebasket/picture_move.h"
#include "wastebasket/tests/wastebasket_fixture.h"
#include "wastebasket/wastebasket_db.h"

namespace venra::wastebasket::test {
namespace {

using pictures::pictureFileName;

constexpr int64_t kDay = 86'400;
constexpr int64_t kNow = 1'800'000'000;

class WastebasketTest : public AddressFolder {};

TEST_F(WastebasketTest, DeleteMovesRecordAndPictureAndRestoreBringsThemBack) {
  const int32_t first = addNumbered(1);
  const int32_t second = addNumbered(2);
  ASSERT_TRUE(moveToWastebasket(handle, first, numberedRecord(1), Origin::kForm, kNow));
  ASSERT_TRUE(moveToWastebasket(handle, second, numberedRecord(2), Origin::kSync, kNow));

  EXPECT_TRUE(addressRecords(handle).empty());
  EXPECT_FALSE(fileExists(pictureFileName(first)));
  const std::vector<TrashEntry> entries = wastebasketEntries();
  ASSERT_EQ(entries.size(), 2u);
  // Newest first; same second, so the sequence number orders them.
  EXPECT_STREQ(entries[0].record.Matchcode, "R2");
  EXPECT_EQ(entries[0].origin, Origin::kSync);
  EXPECT_EQ(entries[1].recordNumber, first);
  EXPECT_EQ(entries[1].deletedAt, kNow);
  const app::AddressRecord one = numberedRecord(1);
  EXPECT_EQ(std::memcmp(&entries[1].record, &one, sizeof one), 0);
  EXPECT_EQ(readFile(trashPictureName(entries[1].key)), "picture 1");

  reopen();  // the wastebasket outlives the program
  const int32_t restored = restoreFromWastebasket(handle, entries[1].key);
  ASSERT_GT(restored, 0);
  app::AddressRecord back{};
  ASSERT_TRUE(app::makeRecordCurrent(handle, restored, numberedRecord(1), &back));
  const app::AddressRecord expected = numberedRecord(1);
  EXPECT_EQ(std::memcmp(&back, &expected, sizeof back), 0);
  EXPECT_EQ(readFile(pictureFileName(restored)), "picture 1");
  EXPECT_FALSE(fileExists(trashPictureName(entries[1].key)));
  ASSERT_EQ(wastebasketEntries().size(), 1u);
  EXPECT_EQ(restoreFromWastebasket(handle, entries[1].key), 0);  // only once
}

// The engine's cursor status belongs to the form's steps: the wastebasket's walks through its own
// database (the start-up's expiry, its list) leave what the form's last step set.
TEST_F(WastebasketTest, ItsWalksKeepTheCursorStatusOfTheFormsLastStep) {
  for (int i = 0; i < 3; ++i) {
    ASSERT_TRUE(moveToWastebasket(handle, addNumbered(i), numberedRecord(i), Origin::kForm,
                                  kNow - i * 10 * kDay));
  }
  addNumbered(7);
  app::AddressRecord record{};
  ASSERT_EQ(btStart(handle, &record), 1);
  const int16_t status = btStatus();
  EXPECT_EQ(expireWastebasket(kNow, 15), 1);
  EXPECT_EQ(wastebasketEntries().size(), 2u);
  EXPECT_EQ(btStatus(), status);
}

TEST_F(WastebasketTest, PurgeEmptyAndExpiryRemoveForGood) {
  for (int i = 0; i < 4; ++i) {
    const int32_t number = addNumbered(i);
    ASSERT_TRUE(
        moveToWastebasket(handle, number, numberedRecord(i), Origin::kForm, kNow - i * 10 * kDay));
  }
  std::vector<TrashEntry> entries = wastebasketEntries();
  ASSERT_EQ(entries.size(), 4u);
  // Deleted 0, 10, 20 and 30 days ago: with 15 days kept, two go.
  EXPECT_EQ(expireWastebasket(kNow, 15), 2);
  EXPECT_EQ(expireWastebasket(kNow, 15), 0);
  entries = wastebasketEntries();
  ASSERT_EQ(entries.size(), 2u);
  EXPECT_FALSE(fileExists(trashPictureName(makeEntryKey(kNow - 30 * kDay, 0))));

  ASSERT_TRUE(purgeFromWastebasket(entries[1].key));
  EXPECT_FALSE(fileExists(trashPictureName(entries[1].key)));
  EXPECT_FALSE(purgeFromWastebasket(entries[1].key));
  ASSERT_TRUE(emptyWastebasket());
  EXPECT_TRUE(wastebasketEntries().empty());
  EXPECT_FALSE(fileExists(trashPictureName(entries[0].key)));
}

TEST_F(WastebasketTest, RefusedDeleteLeavesRecordAndPictureInPlace) {
  const int32_t number = addNumbered(1);
  // A number that is not the record's: nothing is deleted and no entry stays.
  EXPECT_FALSE(moveToWastebasket(handle, number + 1, numberedRecord(1), Origin::kForm, kNow));
  EXPECT_TRUE(wastebasketEntries().empty());
  EXPECT_TRUE(fileExists(pictureFileName(number)));

  // A wastebasket database that is not one (another record size) is refused, not written.
  ASSERT_TRUE(emptyWastebasket());
  std::filesystem::remove(std::string(kWastebasketName) + ".dt");
  for (const auto& item : std::filesystem::directory_iterator("."))
    if (item.path().filename().string().starts_with(kWastebasketName))
      std::filesystem::remove(item.path());
  const KeySpec keys[] = {{0, 4}, {-1, 0}};
  ASSERT_EQ(btCreate(kWastebasketName, 16, keys, 0), 1);
  EXPECT_FALSE(moveToWastebasket(handle, number, numberedRecord(1), Origin::kForm, kNow));
  EXPECT_EQ(addressRecords(handle).count("R1"), 1u);
  EXPECT_TRUE(fileExists(pictureFileName(number)));
}

// Entries left in each state of an interrupted step, and what the next start makes of them.
TEST_F(WastebasketTest, StartResolvesEveryInterruptedStep) {
  const int32_t stillThere = addNumbered(1);
  const int32_t alreadyGone = addNumbered(2);
  std::optional<WastebasketDb> db = WastebasketDb::open();
  ASSERT_TRUE(db);
  auto entryOf = [&](int i, int32_t number, EntryState state, uint32_t sequence) {
    TrashEntry entry;
    entry.key = makeEntryKey(kNow, sequence);
    entry.state = state;
    entry.recordNumber = number;
    entry.deletedAt = kNow;
    entry.hasPicture = true;
    entry.record = numberedRecord(i);
    EXPECT_TRUE(addPictureName(pictureFileName(number), trashPictureName(entry.key)));
    EXPECT_TRUE(db->add(entry));
    return entry;
  };
  // A delete whose record is still in the address database, and one whose record is gone.
  entryOf(1, stillThere, EntryState::kDeleting, 0);
  entryOf(2, alreadyGone, EntryState::kDeleting, 1);
  ASSERT_EQ(btDelete(handle), 1);  // the current record is 2, the last added
  ASSERT_EQ(btSync(handle), 1);
  // A restore that reached the address database, and one that did not.
  writeFile(pictureFileName(99), "picture 3");
  entryOf(3, 99, EntryState::kRestoring, 2);
  app::AddressRecord three = numberedRecord(3);
  ASSERT_EQ(btAdd(handle, &three), 1);
  const int32_t threeBack = btRecNum(handle, nullptr);
  ASSERT_EQ(btSync(handle), 1);
  writeFile(pictureFileName(98), "picture 4");
  entryOf(4, 98, EntryState::kRestoring, 3);
  std::filesystem::remove(pictureFileName(98));
  std::filesystem::remove(pictureFileName(99));
  // A picture whose entry was never committed.
  writeFile(trashPictureName(makeEntryKey(kNow, 9)), "stray");
  db.reset();

  resolveInterruptedMoves(handle);
  EXPECT_EQ(addressRecords(handle), (std::map<std::string, int32_t>{{"R3", threeBack}}));
  EXPECT_FALSE(fileExists(pictureFileName(stillThere)));
  if (alreadyGone != threeBack) {
    EXPECT_FALSE(fileExists(pictureFileName(alreadyGone)));
  }
  EXPECT_EQ(readFile(pictureFileName(threeBack)), "picture 3");
  EXPECT_FALSE(fileExists(trashPictureName(makeEntryKey(kNow, 9))));
  std::vector<std::string> kept;
  for (const TrashEntry& entry : wastebasketEntries()) {
    kept.push_back(entry.record.Matchcode);
    EXPECT_EQ(readFile(trashPictureName(entry.key)), "picture " + kept.back().substr(1));
  }
  EXPECT_EQ(kept, (std::vector<std::string>{"R4", "R2", "R1"}));
}

TEST_F(WastebasketTest, UnicodeTextGoesWithTheRecordAndComesBack) {
  unitext::TextStoreAttachment store(handle, app::kDatabaseName);
  ASSERT_EQ(store.result(), 1);
  app::AddressRecord record = numberedRecord(1);
  unitext::AddressText text = unitext::decodeRecordText(record);
  text.fields[1] = "\xc5\xbb\xc3\xb3\xc5\x82\xc4\x87";  // Żółć
  text.fields[2] = "\xc5\x81ukasz";                   // Łukasz
  unitext::renderText(text, record);
  btSelect(handle, app::kNameKeyIndex);
  ASSERT_EQ(unitext::addWithText(handle, record, text), 1);
  const int32_t number = btRecNum(handle, nullptr);

  ASSERT_TRUE(moveToWastebasket(handle, number, record, Origin::kForm, kNow));
  const std::vector<TrashEntry> entries = wastebasketEntries();
  ASSERT_EQ(entries.size(), 1u);
  ASSERT_TRUE(entries[0].text.has_value());
  EXPECT_EQ(entries[0].text->fields[1], text.fields[1]);

  const int32_t restored = restoreFromWastebasket(handle, entries[0].key);
  ASSERT_GT(restored, 0);
  EXPECT_EQ(unitext::recordText(handle, restored, record).fields[2], text.fields[2]);
}

TEST(KeepSettingTest, DaysAreReadWrittenAndChecked) {
  venra::test::TempDir folder;
  EXPECT_EQ(keepSettingPathFor("venra.settings"), "venra.papierkorb");
  EXPECT_EQ(readKeepDays("venra.papierkorb"), kDefaultKeepDays);
  ASSERT_TRUE(writeKeepDays("venra.papierkorb", 7));
  EXPECT_EQ(readKeepDays("venra.papierkorb"), 7);
  const struct {
    const char* text;
    std::optional<int> days;
  } cases[] = {{"1", 1}, {" 3650 ", 3650}, {"0", {}}, {"3651", {}}, {"-5", {}}, {"7x", {}},
               {"", {}}, {"99999999999", {}}};
  for (const auto& c : cases) EXPECT_EQ(parseKeepDays(c.text), c.days) << c.text;
  writeFile("venra.papierkorb", "tage=abc\n");
  EXPECT_EQ(readKeepDays("venra.papierkorb"), kDefaultKeepDays);
  writeFile("venra.papierkorb", "tage=12");  // no line end
  EXPECT_EQ(readKeepDays("venra.papierkorb"), 12);
}

}  // namespace
}  // namespace venra::wastebasket::test
