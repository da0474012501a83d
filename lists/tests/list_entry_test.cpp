// The record list's lines and groups, and its filling on a real database.
#include "lists/list_entry.h"

#include <gtest/gtest.h>

#include <string>

#include "app/form_text.h"
#include "testsupport/temp_dir.h"

namespace venra::lists {

using app::AddressRecord;
using app::buildNameKey;
using app::createAddressDatabase;
using app::fixedText;
using app::kDatabaseName;
using app::kMatchcodeIndex;
using app::kNameKeyIndex;
using app::kPostalCodeIndex;
using app::ListEntry;
using app::putFixedText;

namespace {

// Fields left out stay empty. buildNameKey must come after the names are set, because the list's
// order and groups under the name index depend on that key.
AddressRecord person(const std::string& matchcode, const std::string& nachname,
                     const std::string& vorname = "", const std::string& plz = "") {
  AddressRecord r{};
  putFixedText(r.Matchcode, matchcode);
  putFixedText(r.Nachname, nachname);
  putFixedText(r.Vorname, vorname);
  putFixedText(r.Postleitzahl, plz);
  buildNameKey(r);
  return r;
}

TEST(ListEntry, LineTextGivesEveryValueItsSeparatorAndTheNoteFlag) {
  AddressRecord r = person("M", "Meier", "Anna", "12345");
  putFixedText(r.Ort, "Berlin");
  putFixedText(r.Geburtstag, "01.02.1960");
  const ListEntry plain = listEntryOf(r, 7);
  // Six values, each followed by " / ", the last one too. The third is empty and still gets its
  // separator; the matchcode "M" is not part of the line.
  EXPECT_EQ(listLineText(plain), "Meier / Anna /  / 12345 / Berlin / 01.02.1960 / ");
  EXPECT_EQ(plain.hasNote, 0);
  EXPECT_EQ(plain.number, 7);
  EXPECT_EQ(fixedText(plain.nameKey), fixedText(r.nameKey));

  // The note's text does not enter the line; the entry only records that there is one.
  putFixedText(r.Notiz, "x");
  EXPECT_EQ(listEntryOf(r, 7).hasNote, 1);
  EXPECT_EQ(listLineText(listEntryOf(AddressRecord{}, 0)), " /  /  /  /  /  / ");
}

TEST(ListEntry, GroupsFollowTheIndexInUse) {
  struct Case {
    int index;
    AddressRecord first, other;
    bool same;
  };
  // Under the name index the first character of the key decides, with case: "Meier" and "Mueller"
  // go together, "meier" does not. Under the postal code index it is the first digit, so 12345 and
  // 19 match and 22 does not. Under the matchcode index the whole value must be the same.
  const Case cases[] = {
      {kNameKeyIndex, person("A", "Meier"), person("B", "Mueller"), true},
      {kNameKeyIndex, person("A", "Meier"), person("A", "meier"), false},
      {kNameKeyIndex, person("A", ""), person("B", "", "Vorname"), true},  // blank name keys
      {kPostalCodeIndex, person("A", "X", "", "12345"), person("B", "Y", "", "19"), true},
      {kPostalCodeIndex, person("A", "X", "", "12345"), person("B", "Y", "", "22"), false},
      {kPostalCodeIndex, person("A", "X"), person("B", "Y"), true},  // empty codes are equal
      {kMatchcodeIndex, person("KUNDE", "X"), person("KUNDE", "Y"), true},
      {kMatchcodeIndex, person("KUNDE", "X"), person("Kunde", "Y"), false},
      {kMatchcodeIndex, person("KUNDE", "X"), person("KUNDEN", "Y"), false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(fixedText(c.first.Nachname)) + " / " +
                 std::string(fixedText(c.other.Nachname)) + " index " + std::to_string(c.index));
    const ListGroup group = listGroupOf(c.index, c.first);
    // The record a group is made from must belong to it, also when its key is blank; otherwise a
    // list could start empty.
    EXPECT_TRUE(belongsToGroup(group, c.first));
    EXPECT_EQ(belongsToGroup(group, c.other), c.same);
  }
}

class ListFillTest : public ::testing::Test {
 protected:
  // The database has to be created before btOpen can open it by name. Each test gets its own, so
  // record counts and positions do not depend on other tests.
  void SetUp() override {
    ASSERT_EQ(createAddressDatabase(), 1);
    handle_ = btOpen(kDatabaseName);
    ASSERT_GT(handle_, 0);
  }
  // Runs before the fixture's members are destroyed, so the handle is closed while dir_ still
  // exists.
  void TearDown() override { btClose(handle_); }
  void add(const AddressRecord& r) { ASSERT_GE(btAdd(handle_, &r), 0); }
  // Positions on the first name key not smaller than `key` and fills the list from there.
  std::size_t fillFrom(const std::string& key, std::vector<ListEntry>& table) {
    // Only the key needs setting. btFind then overwrites record_ with the record found, which is
    // why the group is taken from record_ afterwards and not from `key`.
    putFixedText(record_.nameKey, key);
    EXPECT_EQ(btFind(handle_, &record_), 1);
    const ListGroup group = listGroupOf(kNameKeyIndex, record_);
    return fillListTable(table, record_, btRecNum(handle_, nullptr), group,
                         [this](AddressRecord& r) {
                           // Steps the store and the record together. At the end of the index
                           // btStatus() is -1 and the result 0 tells the filling to stop;
                           // otherwise it is the number of the record just read. The status must
                           // be asked directly after btNext, before another store call.
                           btNext(handle_, &r);
                           return btStatus() == -1 ? 0 : btRecNum(handle_, nullptr);
                         });
  }

  venra::test::TempDir dir_;
  int16_t handle_ = 0;
  // Serves as search key, first record and read buffer in turn. After a filling it holds the last
  // record read, which can be one that was not listed.
  AddressRecord record_{};
};

TEST_F(ListFillTest, SixtyOfOneLetterGiveFortyNineLinesAndTheStoreStandsOnTheFiftieth) {
  // Names run from MA0 to MF9, ten to a letter, so their sorted order is the order of i: 48 gives
  // ME8 and 49 gives ME9.
  for (int i = 0; i < 60; ++i)
    add(person("M", "M" + std::string(1, char('A' + i / 10)) + std::to_string(i % 10)));
  add(person("N", "Nagel"));
  std::vector<ListEntry> table;
  // The group has 60 records, so here the line limit ends the list and not a change of letter.
  ASSERT_EQ(fillFrom("M", table), kListLinesMax);
  EXPECT_EQ(fixedText(table.front().Nachname), "MA0");
  EXPECT_EQ(fixedText(table.back().Nachname), "ME8");
  // The filling reads one record past the last line before it stops, and the store stays there.
  // Code that goes on using the current record must position it again.
  EXPECT_EQ(fixedText(record_.Nachname), "ME9");  // the 50th
}

TEST_F(ListFillTest, TheListEndsAtTheGroupOrAtTheLastRecord) {
  add(person("A", "Adam"));
  add(person("M", "Meier", "Anna"));
  add(person("M", "Meier", "Anna"));  // same name: both listed, told apart by number
  add(person("M", "Mueller"));
  add(person("N", "Nagel"));
  std::vector<ListEntry> table;
  // Adam lies before the starting key and Nagel has another first letter, which leaves the two
  // Meiers and Mueller.
  ASSERT_EQ(fillFrom("M", table), 3u);
  EXPECT_NE(table[0].number, table[1].number);
  EXPECT_EQ(fixedText(record_.Nachname), "Nagel");  // the first record outside the group

  // Here the step function returns 0 instead of a record outside the group, and the line already
  // taken must be kept.
  ASSERT_EQ(fillFrom("N", table), 1u);  // the last record of the index
  EXPECT_EQ(fixedText(table[0].Nachname), "Nagel");
}

TEST(ListTable, GrowingGivesRoomForFiftyOneClearedEntries) {
  // Starts with three entries numbered 9, so that leftovers from an earlier list would be noticed.
  std::vector<ListEntry> table(3, listEntryOf(AddressRecord{}, 9));
  ASSERT_TRUE(growListTable(table));
  EXPECT_TRUE(table.empty());
  // Only capacity is gained while the size is 0: entries can be appended up to kListTableRoom
  // without another allocation.
  EXPECT_GE(table.capacity(), kListTableRoom);
}

}  // namespace
}  // namespace venra::lists
