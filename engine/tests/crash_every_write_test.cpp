// Stops the disk at every change of a few representative saves (and tears that change), then
// opens the database again as the next start of the program would: it must open, hold the state
// of before or after the save, pass the integrity checker, have every file byte for byte as the
// save left it or found it, and take further records.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>

#include "engine/bt_durability.h"
#include "engine/journal.h"
#include "engine/tests/crash_support.h"

namespace venra::engine::test {
namespace {

struct Save {
  const char* name;
  int records;                          // added (and synced) before the save
  std::function<void(int16_t)> change;  // the save, without its sync
};

void PrintTo(const Save& save, std::ostream* out) { *out << save.name; }

void addRecord(int16_t h, int number, int variant = 0) {
  CrashRecord r = crashRecord(number, variant);
  ASSERT_EQ(btAdd(h, r.bytes), 1) << btErrorText();
}

void deleteRecord(int16_t h, int number) {
  CrashRecord r = crashRecord(number);
  btSelect(h, 0);
  if (btRead(h, r.bytes) == 1) btDelete(h);
}

const Save kSaves[] = {
    {"add with a split", 14,
     [](int16_t h) {
       CrashRecord r = crashRecord(14);
       btAdd(h, r.bytes);  // fails once the disk is frozen
     }},
    {"delete with a merge", 15, [](int16_t h) { deleteRecord(h, 0); }},
    {"rewrite of two keys", 20,
     [](int16_t h) {
       CrashRecord r = crashRecord(10);
       btSelect(h, 0);
       if (btRead(h, r.bytes) != 1) return;
       std::memcpy(r.bytes + 8, "g99", 4);   // index 1
       std::memcpy(r.bytes + 12, "v77", 4);  // index 2
       btWrite(h, r.bytes);
     }},
    {"add an index", 20, [](int16_t h) { btAddInx(h, 16, 4, 0); }},
};

class CrashAtEveryWrite : public EngineTest, public ::testing::WithParamInterface<Save> {
 protected:
  // The synced state before the save, as files and as content; and the content after it.
  void prepare() {
    createCrashDatabase();
    int16_t h = btOpen(kCrashBase);
    ASSERT_GT(h, 0);
    for (int i = 0; i < GetParam().records; ++i) addRecord(h, i);
    ASSERT_EQ(btClose(h), 1);
    before_ = takeSnapshot();
    h = btOpen(kCrashBase);
    beforeContent_ = contentOf(h);
    GetParam().change(h);
    ASSERT_EQ(btSync(h), 1);
    afterContent_ = contentOf(h);
    ASSERT_EQ(btClose(h), 1);
    ASSERT_NE(beforeContent_, afterContent_);
  }

  // Reopens after a crash and checks the database; gives its content.
  Content reopen(const std::string& what) {
    dropEngineState();
    journalRecover(kCrashBase);
    Snapshot recovered = takeSnapshot();  // as the recovery left the files, before any access
    int16_t h = btOpen(kCrashBase);
    EXPECT_GT(h, 0) << what << ": " << btErrorText();
    if (h <= 0) return {};
    EXPECT_EQ(lioCheckIntegrity(h), "") << what;
    Content c = contentOf(h);
    EXPECT_TRUE(c == beforeContent_ || c == afterContent_) << what;
    EXPECT_EQ(btClose(h), 1);
    expectFilesOf(c, recovered, what);
    return c;
  }

  // The files after the recovery: the lengths and bytes of the state they hold, as the completed
  // save (or the untouched database) left them, already before the first access and still after
  // the close; and the database still takes a record.
  void expectFilesOf(const Content& c, Snapshot& recovered, const std::string& what) {
    const Snapshot& expected = c == afterContent_ ? savedFiles() : before_;
    Snapshot now = takeSnapshot();
    for (const auto& [name, bytes] : expected) {
      if (name == "crash.jn") continue;
      ASSERT_TRUE(now.contains(name)) << what << ": " << name << " is missing";
      EXPECT_EQ(recovered[name].size(), bytes.size()) << what << ": recovered length of " << name;
      EXPECT_EQ(now[name].size(), bytes.size()) << what << ": length of " << name;
      EXPECT_TRUE(now[name] == bytes) << what << ": bytes of " << name;
    }
    if (HasFailure()) return;
    int16_t h = btOpen(kCrashBase);
    ASSERT_GT(h, 0) << what << ": " << btErrorText();
    CrashRecord extra = crashRecord(900);
    EXPECT_EQ(btAdd(h, extra.bytes), 1) << what << ": " << btErrorText();
    EXPECT_EQ(btSync(h), 1) << what;
    EXPECT_EQ(btClose(h), 1) << what;
    dropEngineState();
    h = btOpen(kCrashBase);
    ASSERT_GT(h, 0) << what << ": " << btErrorText();
    EXPECT_EQ(btCount(h), c.count + 1) << what;
    EXPECT_EQ(lioCheckIntegrity(h), "") << what;
    EXPECT_EQ(btClose(h), 1);
  }

  // The files of the completed save in the current mode, made once from the state before it.
  const Snapshot& savedFiles() {
    if (saved_.empty()) {
      Snapshot now = takeSnapshot();
      crashAfter(-1, false);
      saved_ = takeSnapshot();
      restoreSnapshot(now);
    }
    return saved_;
  }

  // Runs the save with the disk frozen after `changes` changes; true when the freeze was hit.
  bool crashAfter(int64_t changes, bool torn) {
    restoreSnapshot(before_);
    dropEngineState();
    int16_t h = btOpen(kCrashBase);
    EXPECT_GT(h, 0);
    if (powerSafe_) {
      EXPECT_EQ(btDurability(h, 1), 1);
    }
    engine().seam.freezeAfter = changes < 0 ? -1 : engine().seam.changes + changes;
    engine().seam.tornWrite = torn;
    GetParam().change(h);
    btSync(h);
    btClose(h);
    return ioFrozen();
  }

  // Stops the save at every third change, then the recovery at each of its first changes.
  void stopRecoveries();

  Snapshot before_, saved_;
  Content beforeContent_, afterContent_;
  bool powerSafe_ = false;  // the save runs power-safe (its writes wait for the journal's sync)
};

TEST_P(CrashAtEveryWrite, EveryStopLeavesTheStateOfBeforeOrAfter) {
  prepare();
  int64_t n = 0;
  for (bool torn : {false, true}) {
    for (n = 0; crashAfter(n, torn); ++n) {
      reopen(std::string(GetParam().name) + " stopped at change " + std::to_string(n) +
             (torn ? " (torn)" : ""));
      if (HasFailure()) return;
    }
  }
  EXPECT_GT(n, 5);  // the save made some changes
  EXPECT_EQ(reopen("completed"), afterContent_);
}

// The same in power-safe mode, where a commit's writes wait for one sync of the journal.
TEST_P(CrashAtEveryWrite, EveryStopOfAPowerSafeSaveLeavesTheStateOfBeforeOrAfter) {
  prepare();
  powerSafe_ = true;
  int64_t n = 0;
  for (bool torn : {false, true}) {
    for (n = 0; crashAfter(n, torn); ++n) {
      reopen(std::string(GetParam().name) + " (power-safe) stopped at change " + std::to_string(n) +
             (torn ? " (torn)" : ""));
      if (HasFailure()) return;
    }
  }
  EXPECT_GT(n, 5);
  EXPECT_EQ(reopen("completed"), afterContent_);
}

// A recovery that is itself stopped is simply run again at the next open.
TEST_P(CrashAtEveryWrite, AStoppedRecoveryRunsAgain) {
  prepare();
  stopRecoveries();
}

// The same after power-safe saves, whose journal also holds the new bytes of their commits.
TEST_P(CrashAtEveryWrite, AStoppedRecoveryOfAPowerSafeSaveRunsAgain) {
  prepare();
  powerSafe_ = true;
  stopRecoveries();
}

void CrashAtEveryWrite::stopRecoveries() {
  for (int64_t n = 1; crashAfter(n, false); n += 3) {
    Snapshot crashed = takeSnapshot();
    if (!crashed.contains("crash.jn")) continue;
    for (int64_t m = 0; m < 4; ++m) {
      restoreSnapshot(crashed);
      dropEngineState();
      engine().seam.freezeAfter = m;
      int16_t h = btOpen(kCrashBase);
      if (h > 0) btClose(h);
      reopen("recovery stopped at change " + std::to_string(m) + " after save change " +
             std::to_string(n));
      if (HasFailure()) return;
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Saves, CrashAtEveryWrite, ::testing::ValuesIn(kSaves),
                         NamedCase{});

}  // namespace
}  // namespace venra::engine::test
