// A child process deletes records into the wastebasket, restores them and merges two into one,
// without pause, and is killed at a random moment, many times over. After every kill each record is in the address
// database or in the wastebasket (perhaps in both); after the start's resolution in exactly one,
// with its own picture. VENRA_KILL_TRIALS sets the number of kills (default 60).
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <random>

#include "app/record_lookup.h"
#include "duplicates/merge_run.h"
#include "wastebasket/tests/wastebasket_fixture.h"
#include "wastebasket/wastebasket.h"
#include "wastebasket/wastebasket_db.h"

namespace venra::wastebasket::test {
namespace {

constexpr int kRecords = 12;

int trials() {
  const char* text = std::getenv("VENRA_KILL_TRIALS");
  return text != nullptr ? std::max(1, std::atoi(text)) : 60;
}

int recordIndex(const char* matchcode) { return std::atoi(matchcode + 1); }

// Merges two present records: the result is a record of its own ("M" matchcode, not counted as
// either), the two go into the wastebasket.
void mergeTwo(int16_t handle, const std::map<std::string, int32_t>& present, std::mt19937& random) {
  std::vector<duplicates::MergeCandidate> group;
  for (int k = 0; k < 2; ++k) {
    auto it = present.begin();
    std::advance(it, static_cast<long>(random() % present.size()));
    if (!group.empty() && group[0].number == it->second) return;
    duplicates::MergeCandidate c;
    c.number = it->second;
    c.record = numberedRecord(recordIndex(it->first.c_str()));
    c.text = unitext::decodeRecordText(c.record);
    c.hasPicture = true;
    group.push_back(c);
  }
  duplicates::MergePlan plan = duplicates::defaultPlan(group);
  duplicates::MergedRecord merged = duplicates::mergedRecord(group, plan, {});
  merged.text.fields[0] = "M";
  unitext::renderText(merged.text, merged.record);
  duplicates::mergeIntoOne(handle, group, merged, plan.picture, {}, 1'800'000'000);
}

// The child: deletes, restores and merges at random until it is killed.
[[noreturn]] void runUntilKilled(unsigned seed) {
  std::mt19937 random(seed);
  const int16_t handle = btOpen(app::kDatabaseName);
  if (handle <= 0) _exit(2);
  for (int64_t now = 1'800'000'000;; ++now) {
    const std::map<std::string, int32_t> present = addressRecords(handle);
    const std::vector<TrashEntry> kept = wastebasketEntries();
    if (present.size() > 2 && random() % 3 == 0) {
      mergeTwo(handle, present, random);
    } else if (!present.empty() && (kept.empty() || random() % 2 == 0)) {
      auto it = present.begin();
      std::advance(it, static_cast<long>(random() % present.size()));
      moveToWastebasket(handle, it->second, numberedRecord(recordIndex(it->first.c_str())),
                        Origin::kForm, now);
    } else if (!kept.empty()) {
      restoreFromWastebasket(handle, kept[random() % kept.size()].key);
    }
  }
}

// Where each record is: the numbers it has in the address database, the entries it has in the
// wastebasket (of any state).
struct Whereabouts {
  std::map<int, std::vector<int32_t>> inAddresses;
  std::map<int, std::vector<TrashEntry>> inWastebasket;
};

Whereabouts look(int16_t handle) {
  Whereabouts where;
  for (const auto& [matchcode, number] : addressRecords(handle))
    if (matchcode.starts_with("R")) where.inAddresses[recordIndex(matchcode.c_str())].push_back(number);
  std::optional<WastebasketDb> db = WastebasketDb::open(false);
  std::vector<TrashEntry> all;
  if (db) {
    EXPECT_TRUE(db->all(all));
  }
  for (const TrashEntry& entry : all)
    where.inWastebasket[recordIndex(entry.record.Matchcode)].push_back(entry);
  return where;
}

class WastebasketKillTest : public AddressFolder {};

TEST_F(WastebasketKillTest, RecordIsNeverInNeitherPlace) {
  for (int i = 0; i < kRecords; ++i) addNumbered(i);
  btClose(handle);
  handle = 0;
  std::mt19937 random(26);
  int bothAfterKill = 0;
  int merged = 0;
  for (int trial = 0; trial < trials(); ++trial) {
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) runUntilKilled(static_cast<unsigned>(trial));
    usleep(2'000 + static_cast<useconds_t>(random() % 150'000));
    kill(child, SIGKILL);
    int status = 0;
    waitpid(child, &status, 0);
    ASSERT_TRUE(WIFSIGNALED(status)) << "the child ended by itself, status " << status;

    ASSERT_EQ(app::createAddressDatabase(), 0);
    handle = btOpen(app::kDatabaseName);
    ASSERT_GT(handle, 0);
    Whereabouts before = look(handle);
    for (int i = 0; i < kRecords; ++i) {
      const size_t places = before.inAddresses[i].size() + before.inWastebasket[i].size();
      ASSERT_GE(places, 1u) << "record " << i << " is gone after kill " << trial;
      if (places > 1) ++bothAfterKill;
    }

    resolveInterruptedMoves(handle);
    Whereabouts after = look(handle);
    for (int i = 0; i < kRecords; ++i) {
      const std::string picture = "picture " + std::to_string(i);
      ASSERT_EQ(after.inAddresses[i].size() + after.inWastebasket[i].size(), 1u)
          << "record " << i << " after kill " << trial;
      for (int32_t number : after.inAddresses[i])
        EXPECT_EQ(readFile(pictures::pictureFileName(number)), picture) << "kill " << trial;
      for (const TrashEntry& entry : after.inWastebasket[i]) {
        EXPECT_EQ(entry.state, EntryState::kDeleted);
        EXPECT_EQ(readFile(trashPictureName(entry.key)), picture) << "kill " << trial;
      }
    }
    merged = btCount(handle) - static_cast<int>(addressRecords(handle).size());
    btClose(handle);
    handle = 0;
  }
  // Not asserted (it depends on timing), but told: how often a kill fell inside a move.
  std::printf("kills that left a record in both places: %d of %d; merged records made: %d\n",
              bothAfterKill, trials(), merged);
}

}  // namespace
}  // namespace venra::wastebasket::test
