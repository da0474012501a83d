// Merging a group: the default choice of each field and picture, the merged record with every
// unkept value in its note, and the merge on the real database with its records going into the
// wastebasket, undone by restoring them.
#include <gtest/gtest.h>

#include <fstream>

#include "app/form_text.h"
#include "app/record_lookup.h"
#include "duplicates/group_scan.h"
#include "duplicates/merge_run.h"
#include "duplicates/tests/twin_generator.h"
#include "engine/bt.h"
#include "pictures/picture_name.h"
#include "testsupport/temp_dir.h"
#include "wastebasket/picture_move.h"
#include "wastebasket/tests/wastebasket_fixture.h"
#include "wastebasket/wastebasket.h"

namespace venra::duplicates::test {
namespace {

using app::fixedText;
using app::putFixedText;

constexpr int kTelefon1 = app::kFirstFreeField;
constexpr int64_t kNow = 1'800'000'000;

MergeCandidate candidate(int32_t number, const char* first, const char* last, const char* town,
                         const char* phone, const char* note = "") {
  MergeCandidate c;
  c.number = number;
  putFixedText(c.record.Matchcode, "PRIVAT");
  putFixedText(c.record.Vorname, first);
  putFixedText(c.record.Nachname, last);
  putFixedText(c.record.Ort, town);
  putFixedText(c.record.freeFields[0], phone);
  putFixedText(c.record.Notiz, note);
  app::buildNameKey(c.record);
  c.text = unitext::decodeRecordText(c.record);
  return c;
}

FieldLabels labels() {
  FieldLabels out;
  for (int f = 0; f < app::kAddressFieldCount; ++f) out[static_cast<std::size_t>(f)] = "F" + std::to_string(f);
  out[1] = "Nachname";
  out[6] = "Ort";
  out[kTelefon1] = "Telefon1";
  return out;
}

TEST(MergePlan, DefaultsKeepNonEmptyThenLongerThenNewer) {
  std::vector<MergeCandidate> group = {
      candidate(4, "Hans", "M\xfcller", "", "0221 123456"),
      candidate(9, "Hans", "Mueller", "K\xf6ln", "+49 221 123456"),
  };
  group[0].hasPicture = true;
  const MergePlan plan = defaultPlan(group);
  EXPECT_EQ(plan.keep[1], 1u);          // "Mueller" is longer
  EXPECT_EQ(plan.keep[2], 1u);          // equal: the record added later
  EXPECT_EQ(plan.keep[6], 1u);          // the only town
  EXPECT_EQ(plan.keep[kTelefon1], 1u);  // longer
  EXPECT_EQ(plan.picture, 0);           // the only picture

  const MergedRecord merged = mergedRecord(group, plan, labels());
  EXPECT_EQ(fixedText(merged.record.Nachname), "Mueller");
  EXPECT_EQ(fixedText(merged.record.Ort), "K\xf6ln");
  EXPECT_EQ(fixedText(merged.record.Notiz), "Nachname: M\xfcller\r\nTelefon1: 0221 123456");
  EXPECT_EQ(app::pictureFlagOf(merged.record), 1);
  EXPECT_FALSE(merged.noteCut);
}

TEST(MergePlan, UnicodeTextIsMergedAndRendered) {
  std::vector<MergeCandidate> group = {candidate(1, "Lukasz", "Zolc", "", "0221 123456"),
                                       candidate(2, "", "", "", "0221 123456")};
  group[1].text.fields[1] = "\xc5\xbb\xc3\xb3\xc5\x82\xc4\x87";  // Żółć
  group[1].text.fields[2] = "\xc5\x81ukasz";                   // Łukasz
  MergePlan plan = defaultPlan(group);
  plan.keep[1] = plan.keep[2] = 1;
  const MergedRecord merged = mergedRecord(group, plan, labels());
  EXPECT_EQ(merged.text.fields[1], group[1].text.fields[1]);
  EXPECT_EQ(merged.text.note, "Nachname: Zolc\r\nF2: Lukasz");
  EXPECT_EQ(fixedText(merged.record.Nachname), "Z\xf3lc");  // its rendering: Żółć
}

TEST(MergePlan, NotesJoinedAndChosenValuesKept) {
  std::vector<MergeCandidate> group = {
      candidate(1, "Eva", "Schmitz", "Bonn", "", "ruft abends an"),
      candidate(2, "Eva", "Schmitz", "Berlin", "", "ruft abends an"),
      candidate(3, "Eva", "Schmitz", "", "", "Geburtstag im Mai"),
  };
  MergePlan plan = defaultPlan(group);
  plan.keep[6] = 0;  // the user keeps Bonn
  const MergedRecord merged = mergedRecord(group, plan, labels());
  EXPECT_EQ(fixedText(merged.record.Ort), "Bonn");
  EXPECT_EQ(fixedText(merged.record.Notiz),
            "ruft abends an\r\nGeburtstag im Mai\r\nOrt: Berlin");
  EXPECT_EQ(app::pictureFlagOf(merged.record), 0);

  // A note longer than the record holds is cut, and said so.
  for (MergeCandidate& c : group) c.text.note = std::string(300, static_cast<char>('a' + c.number));
  EXPECT_TRUE(mergedRecord(group, plan, labels()).noteCut);
}

class MergeOnDatabase : public wastebasket::test::AddressFolder {
 protected:
  int32_t add(MergeCandidate& c) {
    btSelect(handle, app::kNameKeyIndex);
    EXPECT_EQ(btAdd(handle, &c.record), 1);
    c.number = btRecNum(handle, nullptr);
    EXPECT_EQ(btSync(handle), 1);
    return c.number;
  }
};

TEST_F(MergeOnDatabase, ImportedTwiceMergesIntoOneAndUndoes) {
  // The same two people imported twice, and someone else.
  std::vector<MergeCandidate> people = {
      candidate(0, "Hans", "M\xfcller", "K\xf6ln", "0221 123456"),
      candidate(0, "Eva", "Schmitz", "Bonn", "0228 99887"),
      candidate(0, "Hans", "M\xfcller", "K\xf6ln", "0221 123456"),
      candidate(0, "Eva", "Schmitz", "Bonn", "0228 99887"),
      candidate(0, "Karl", "Weber", "Aachen", ""),
  };
  for (MergeCandidate& c : people) add(c);
  app::setPictureFlag(people[0].record, 1);
  ASSERT_TRUE(app::makeRecordCurrent(handle, people[0].number, people[0].record));
  ASSERT_EQ(btWrite(handle, &people[0].record), 1);
  std::ofstream(pictures::pictureFileName(people[0].number)) << "Hans' picture";

  const std::vector<DuplicateGroup> groups = scanDuplicateGroups(handle, generatedRoles());
  ASSERT_EQ(groups.size(), 2u);
  std::vector<int32_t> merged;
  for (const DuplicateGroup& group : groups) {
    const MergePlan plan = defaultPlan(group);
    std::vector<int32_t> told;
    std::size_t moved = 0;
    const int32_t number = mergeIntoOne(
        handle, group, mergedRecord(group, plan, labels()), plan.picture,
        [&told](int32_t n) {
          told.push_back(n);
          return true;
        },
        kNow, &moved);
    ASSERT_GT(number, 0);
    EXPECT_EQ(moved, group.size());
    EXPECT_EQ(told.size(), group.size());
    merged.push_back(number);
  }
  EXPECT_EQ(btCount(handle), 3);
  EXPECT_TRUE(scanDuplicateGroups(handle, generatedRoles()).empty());
  const std::vector<wastebasket::TrashEntry> kept = wastebasket::wastebasketEntries();
  ASSERT_EQ(kept.size(), 4u);
  for (const auto& entry : kept) EXPECT_EQ(entry.origin, wastebasket::Origin::kMerge);
  // Hans' merged record has his picture, a copy of its own.
  const int32_t hans = merged[groups[0][0].record.Vorname[0] == 'H' ? 0 : 1];
  std::ifstream picture(pictures::pictureFileName(hans));
  std::string text;
  std::getline(picture, text);
  EXPECT_EQ(text, "Hans' picture");

  // Undone: the four back, the two results deleted.
  for (const auto& entry : kept)
    EXPECT_GT(wastebasket::restoreFromWastebasket(handle, entry.key), 0);
  for (int32_t number : merged) {
    app::AddressRecord probe{};
    bool found = false;
    btSelect(handle, app::kNameKeyIndex);
    app::AddressRecord r{};
    ASSERT_EQ(btStart(handle, &r), 1);
    do {
      if (btRecNum(handle, nullptr) == number) {
        probe = r;
        found = true;
        break;
      }
    } while (btNext(handle, &r) == 1 && btStatus() != -1);
    ASSERT_TRUE(found);
    ASSERT_TRUE(wastebasket::moveToWastebasket(handle, number, probe, wastebasket::Origin::kForm, kNow));
  }
  EXPECT_EQ(btCount(handle), 5);
  EXPECT_EQ(scanDuplicateGroups(handle, generatedRoles()).size(), 2u);
}

}  // namespace
}  // namespace venra::duplicates::test
