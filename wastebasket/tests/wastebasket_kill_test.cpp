// A child process deletes records into the wastebasket and restores them, without pause, and is
// killed at a random moment, many times over. After every kill each record is in the address
// database or in the wastebasket (perhaps in both); after the start's resolution in exactly one,
// with its own picture. VENRA_KILL_TRIALS sets the number of kills (default 60).
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <random>

#include "app/record_lookup.h"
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

// The child: deletes and restores at random until it is killed.
[[noreturn]] void runUntilKilled(unsigned seed) {
  std::mt19937 random(seed);
  const int16_t handle = btOpen(app::kDatabaseName);
  if (handle <= 0) _exit(2);
  for (int64_t now = 1'800'000'000;; ++now) {
    const std::map<std::string, int32_t> present = addressRecords(handle);
    const std::vector<TrashEntry> kept = wastebasketEntries();
    if (!present.empty() && (kept.empty() || random() % 2 == 0)) {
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
    where.inAddresses[recordIndex(matchcode.c_str())].push_back(number);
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
  for (int trial = 0; trial < trials(); ++trial) {
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) runUntilKilled(static_cast<unsigned>(trial));
    usleep(2'000 + static_cast<useconds_t>(random() % 40'000));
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
    btClose(handle);
    handle = 0;
  }
  // Not asserted (it depends on timing), but told: how often a kill fell inside a move.
  std::printf("kills that left a record in both places: %d of %d\n", bothAfterKill, trials());
}

}  // namespace
}  // namespace venra::wastebasket::test
