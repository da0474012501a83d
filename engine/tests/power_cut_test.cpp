// Power-safe saves against a lost machine: the power is cut at every change of a few saves and
// their close, the files are left as the disk keeps them (what was flushed, and prefixes of the
// later writes), and the next open must give the last confirmed commit or the one being made.
// Also: what a power-safe commit costs in flushes, and the checkpoints that bound the journal.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <functional>
#include <random>
#include <string>
#include <vector>

#include "engine/bt_durability.h"
#include "engine/engine_limits.h"
#include "engine/io_seam.h"
#include "engine/tests/crash_support.h"
#include "engine/tests/power_cut_model.h"

namespace venra::engine::test {
namespace {

namespace fs = std::filesystem;

// The saves, each committed by btSync, on a database of 14 records: an add that splits, a
// delete that merges, a rewrite of two keys, a new index (a file made).
const std::vector<std::function<void(int16_t)>> kSaves = {
    [](int16_t h) { btAdd(h, crashRecord(14).bytes); },
    [](int16_t h) {
      CrashRecord r = crashRecord(0);
      btSelect(h, 0);
      if (btRead(h, r.bytes) == 1) btDelete(h);
    },
    [](int16_t h) {
      CrashRecord r = crashRecord(10);
      btSelect(h, 0);
      if (btRead(h, r.bytes) != 1) return;
      std::memcpy(r.bytes + 8, "g99", 4);
      std::memcpy(r.bytes + 12, "v77", 4);
      btWrite(h, r.bytes);
    },
    [](int16_t h) { btAddInx(h, 16, 4, 0); },
};

class PowerCut : public EngineTest {
 protected:
  void SetUp() override {
    createCrashDatabase();
    int16_t h = btOpen(kCrashBase);
    for (int i = 0; i < 14; ++i) ASSERT_EQ(btAdd(h, crashRecord(i).bytes), 1);
    ASSERT_EQ(btClose(h), 1);
    before_ = takeSnapshot();
    // The content after each save, from a run without a cut.
    h = btOpen(kCrashBase);
    contents_.push_back(contentOf(h));
    for (const auto& save : kSaves) {
      save(h);
      ASSERT_EQ(btSync(h), 1);
      contents_.push_back(contentOf(h));
    }
    ASSERT_EQ(btClose(h), 1);
  }

  // Runs the saves power-safe until the machine is lost after `changes` changes; gives how many
  // were confirmed, and the log of what reached the disk.
  int runUntilCut(int64_t changes, std::vector<IoEvent>& log, bool& cut) {
    restoreSnapshot(before_);
    dropEngineState();
    int16_t h = btOpen(kCrashBase);
    EXPECT_EQ(btDurability(h, 1), 1);
    IoSeam& seam = engine().seam;
    seam.logging = seam.keepBytes = true;
    seam.freezeAfter = seam.changes + changes;
    int confirmed = 0;
    for (const auto& save : kSaves) {
      save(h);
      if (ioFrozen() || btSync(h) != 1) break;
      ++confirmed;
    }
    if (!ioFrozen()) btClose(h);
    cut = ioFrozen();
    log = seam.log;
    dropEngineState();
    return confirmed;
  }

  // The power is cut in four ways after the writes of log (from before_): the database must hold
  // the last confirmed commit, contents_[0].
  void expectCutsAfterTheCommit(const std::vector<IoEvent>& log, unsigned seed,
                                const std::string& what) {
    PowerCutModel model(before_);
    model.apply(log);
    std::mt19937 random(seed);
    for (int variant = 0; variant < 4 && !HasFailure(); ++variant) {
      model.cut([&](const std::string&, size_t writes) {
        return variant == 0 ? 0 : random() % (writes + 1);
      });
      expectLastCommitOrTheNext(contents_, 0, what + ", variant " + std::to_string(variant));
    }
  }

  // The database's files, the journal left out.
  static Snapshot databaseFiles() {
    Snapshot files = takeSnapshot();
    files.erase("crash.jn");
    return files;
  }

  Snapshot before_;
  std::vector<Content> contents_;  // before the saves, then after each
};

TEST_F(PowerCut, AtEveryChangeTheConfirmedSavesSurvive) {
  std::mt19937 random(1412);
  int64_t n = 0;
  for (bool cut = true; cut; ++n) {
    std::vector<IoEvent> log;
    int confirmed = runUntilCut(n, log, cut);
    PowerCutModel model(before_);
    model.apply(log);

    const std::string at = "power cut at change " + std::to_string(n);
    model.cut([](const std::string&, size_t) { return size_t{0}; });
    expectLastCommitOrTheNext(contents_, confirmed, at + ", files as last flushed");
    for (int variant = 0; variant < 3 && !HasFailure(); ++variant) {
      model.cut([&](const std::string&, size_t writes) { return random() % (writes + 1); });
      expectLastCommitOrTheNext(contents_, confirmed,
                           at + ", some later writes kept (" + std::to_string(variant) + ")");
    }
    model.cut([](const std::string&, size_t writes) { return writes; });
    expectLastCommitOrTheNext(contents_, confirmed, at + ", every write kept");
    if (HasFailure()) return;
    if (!cut) {
      EXPECT_EQ(confirmed, static_cast<int>(kSaves.size()));
    }
  }
  EXPECT_GT(n, 20);  // the saves and the close made that many changes
  std::printf("power cuts at %lld changes\n", static_cast<long long>(n));
}

// Power-safe mode switched off and on again within an interval (its writes in between go to
// the files at once): the commit that follows is durable all the same.
TEST_F(PowerCut, ACommitAfterTheModeChangedWithinItsIntervalSurvives) {
  restoreSnapshot(before_);
  int16_t h = btOpen(kCrashBase);
  ASSERT_EQ(btDurability(h, 1), 1);
  IoSeam& seam = engine().seam;
  seam.logging = seam.keepBytes = true;
  ASSERT_EQ(btAdd(h, crashRecord(40).bytes), 1);
  ASSERT_EQ(btSync(h), 1);
  ASSERT_EQ(btAdd(h, crashRecord(41).bytes), 1);
  ASSERT_EQ(btDurability(h, 0), 1);
  ASSERT_EQ(btAdd(h, crashRecord(42).bytes), 1);
  ASSERT_EQ(btDurability(h, 1), 1);
  ASSERT_EQ(btAdd(h, crashRecord(43).bytes), 1);
  ASSERT_EQ(btSync(h), 1);
  contents_ = {contentOf(h)};
  const std::vector<IoEvent> log = seam.log;
  dropEngineState();
  expectCutsAfterTheCommit(log, 14, "power cut after the commit");
}

// The database's files after every power-safe commit hold the bytes a process-safe one leaves.
TEST_F(PowerCut, PowerSafeCommitsLeaveTheFilesAsProcessSafeOnes) {
  auto run = [&](int16_t mode) {
    restoreSnapshot(before_);
    dropEngineState();
    int16_t h = btOpen(kCrashBase);
    EXPECT_EQ(btDurability(h, mode), 1);
    std::vector<Snapshot> states;
    for (int i = 0; i < 24; ++i) {
      CrashRecord r = crashRecord(i % 14);
      if (i % 4 == 3 && btRead(h, r.bytes) == 1) {
        btDelete(h);
      } else if (i % 4 == 2 && btRead(h, r.bytes) == 1) {
        std::memcpy(r.bytes + 12, "v55", 4);
        btWrite(h, r.bytes);
      } else {
        btAdd(h, crashRecord(200 + i).bytes);
      }
      EXPECT_EQ(btSync(h), 1);
      states.push_back(databaseFiles());
    }
    EXPECT_EQ(btClose(h), 1);
    states.push_back(takeSnapshot());
    return states;
  };
  const std::vector<Snapshot> quick = run(kDurabilityProcessSafe);
  const std::vector<Snapshot> safe = run(kDurabilityPowerSafe);
  ASSERT_EQ(quick.size(), safe.size());
  for (size_t i = 0; i < quick.size(); ++i) EXPECT_TRUE(quick[i] == safe[i]) << "commit " << i;
}

// Batches of adds whose interval leaves power-safe mode and comes back to it (room taken ahead
// on disk while it is process-safe) leave the files of batches in one mode, and survive a power
// cut after their commit.
TEST_F(PowerCut, BatchesThatChangeModeWithinLeaveTheFilesOfOneMode) {
  std::vector<IoEvent> log;
  auto run = [&](bool switching) {
    restoreSnapshot(before_);
    dropEngineState();
    int16_t h = btOpen(kCrashBase);
    IoSeam& seam = engine().seam;
    seam.logging = seam.keepBytes = true;
    std::vector<Snapshot> states;
    for (int batch = 0; batch < 5; ++batch) {
      for (int i = 0; i < 40; ++i) {
        if (switching && (i == 13 || i == 27)) {
          EXPECT_EQ(btDurability(h, i == 27 ? 1 : 0), 1);
        }
        EXPECT_EQ(btAdd(h, crashRecord(300 + batch * 40 + i).bytes), 1);
      }
      EXPECT_EQ(btSync(h), 1);
      states.push_back(databaseFiles());
    }
    contents_ = {contentOf(h)};
    log = seam.log;
    dropEngineState();
    return states;
  };
  const std::vector<Snapshot> plain = run(false);
  const std::vector<Snapshot> switching = run(true);
  for (size_t i = 0; i < plain.size(); ++i) EXPECT_TRUE(plain[i] == switching[i]) << "batch " << i;
  expectCutsAfterTheCommit(log, 15, "power cut after the batches");
}

// Power-safe: every commit syncs the journal once (the first also the files, which the switch to
// power-safe made due, and the folder of the new journal); the checkpoint at the close syncs the
// files written and the journal, and leaves no journal behind.
TEST_F(PowerCut, ACommitCostsOneFlushAndTheCloseACheckpoint) {
  int16_t h = btOpen(kCrashBase);
  ASSERT_EQ(btDurability(h, 1), 1);
  IoSeam& seam = engine().seam;
  const int files = 1 + engine().fsys[h - 1].keyCount;  // the data file and every index file
  for (int i = 0; i < 30; ++i) {
    const int64_t before = seam.syncs;
    if (i % 3 == 2) {
      CrashRecord r = crashRecord(100 + i - 1);
      ASSERT_EQ(btRead(h, r.bytes), 1);
      ASSERT_EQ(btDelete(h), 1);
    } else {
      ASSERT_EQ(btAdd(h, crashRecord(100 + i).bytes), 1);
    }
    ASSERT_EQ(btSync(h), 1);
    EXPECT_EQ(seam.syncs - before, i == 0 ? files + 2 : 1) << "commit " << i;
  }
  const int64_t before = seam.syncs;
  ASSERT_EQ(btClose(h), 1);
  EXPECT_EQ(seam.syncs - before, files + 1);  // and the journal
  EXPECT_FALSE(fs::exists("crash.jn"));
}

// Power-safe: once the journal outgrows its bound, the commit that passed it is followed by a
// checkpoint, and the journal starts again from its beginning; a commit larger than the bound
// flushes its files instead.
TEST_F(PowerCut, AGrowingJournalIsCheckpointed) {
  constexpr int16_t kRecord = 30000;
  const KeySpec keys[] = {{0, 8}, {-1, 0}};
  ASSERT_EQ(btCreate("big", kRecord, keys, 0), 1);
  int16_t h = btOpen("big");
  ASSERT_GT(h, 0);
  ASSERT_EQ(btDurability(h, 1), 1);
  IoSeam& seam = engine().seam;
  std::vector<char> record(kRecord, 'x');
  const int commits = static_cast<int>(2 * kJournalCheckpointBytes / kRecord) + 20;
  int checkpoints = 0;
  for (int i = 0; i < commits; ++i) {
    std::snprintf(record.data(), 9, "r%07d", i);
    const int64_t before = seam.syncs;
    ASSERT_EQ(btAdd(h, record.data()), 1);
    ASSERT_EQ(btSync(h), 1);
    // The first also syncs both files and the folder of the new journal.
    const int64_t syncs = seam.syncs - before - (i == 0 ? 3 : 0);
    if (syncs != 1) {
      EXPECT_EQ(syncs, 1 + 2 + 1) << "commit " << i;  // the commit, both files, the journal
      ++checkpoints;
    }
    EXPECT_LE(fs::file_size("big.jn"), kJournalCheckpointBytes + 2 * kRecord + 4096);
  }
  EXPECT_EQ(checkpoints, 2);
  // One commit larger than the bound (an import): its files are flushed, its new bytes never
  // reach the journal.
  for (int i = commits; i < 2 * commits; ++i) {
    std::snprintf(record.data(), 9, "r%07d", i);
    ASSERT_EQ(btAdd(h, record.data()), 1);
  }
  ASSERT_EQ(btSync(h), 1);
  EXPECT_LE(fs::file_size("big.jn"), kJournalCheckpointBytes + 2 * kRecord + 4096);
  EXPECT_EQ(btCount(h), 2 * commits);
  ASSERT_EQ(btClose(h), 1);
  EXPECT_FALSE(fs::exists("big.jn"));
  for (const char* name : {"big.dt", "big.nx0"}) fs::remove(name);
}

// Power-safe: an interval too large for the journal to hold twice (an import's lines between two
// repaints) commits by flushing its files, its growth held and written in long runs; cut at
// every change of it, the database holds the commit before it or this one, never less.
TEST_F(PowerCut, AnIntervalPastTheJournalsBoundSurvivesACutAtEveryChange) {
  constexpr int16_t kRecord = 30000;
  constexpr int kBefore = 3;
  const int adds = static_cast<int>(kJournalCheckpointBytes / kRecord) + 10;
  std::vector<char> record(kRecord, 'x');
  const auto name = [&](int i) { std::snprintf(record.data(), 9, "r%07d", i); };
  for (const std::string& file : crashFileNames()) fs::remove(file);
  const KeySpec keys[] = {{0, 8}, {-1, 0}};
  ASSERT_EQ(btCreate(kCrashBase, kRecord, keys, 0), 1);
  int16_t h = btOpen(kCrashBase);
  for (int i = 0; i < kBefore; ++i) {
    name(i);
    ASSERT_EQ(btAdd(h, record.data()), 1);
  }
  ASSERT_EQ(btClose(h), 1);
  const Snapshot start = takeSnapshot();
  std::mt19937 random(2113);
  int64_t n = 0;
  for (bool cut = true; cut && !HasFailure(); ++n) {
    restoreSnapshot(start);
    dropEngineState();
    h = btOpen(kCrashBase);
    ASSERT_EQ(btDurability(h, 1), 1);
    IoSeam& seam = engine().seam;
    seam.logging = seam.keepBytes = true;
    seam.freezeAfter = seam.changes + n;
    name(1);
    ASSERT_EQ(btRead(h, record.data()), 1);
    record[100] = 'y';  // an overwrite within the interval, beside its growth
    bool confirmed = btWrite(h, record.data()) == 1;
    for (int i = kBefore; confirmed && i < kBefore + adds; ++i) {
      name(i);
      confirmed = btAdd(h, record.data()) == 1;
    }
    confirmed = confirmed && !ioFrozen() && btSync(h) == 1;
    if (!ioFrozen()) btClose(h);
    cut = ioFrozen();
    PowerCutModel model(start);
    model.apply(seam.log);
    dropEngineState();
    const std::string at = "power cut at change " + std::to_string(n);
    for (int variant = 0; variant < 3 && !HasFailure(); ++variant) {
      model.cut([&](const std::string&, size_t writes) {
        return variant == 0 ? 0 : variant == 1 ? writes : random() % (writes + 1);
      });
      dropEngineState();
      h = btOpen(kCrashBase);
      ASSERT_GT(h, 0) << at << ": " << btErrorText();
      EXPECT_EQ(lioCheckIntegrity(h), "") << at;
      const int32_t count = btCount(h);
      if (confirmed) {
        EXPECT_EQ(count, kBefore + adds) << at << ", variant " << variant;
      } else {
        EXPECT_TRUE(count == kBefore || count == kBefore + adds) << at << ": " << count;
      }
      name(1);
      ASSERT_EQ(btRead(h, record.data()), 1) << at;
      EXPECT_EQ(record[100], count == kBefore ? 'x' : 'y') << at;
      EXPECT_EQ(btClose(h), 1) << at;
    }
  }
  EXPECT_GT(n, 10);
  std::printf("power cuts at %lld changes\n", static_cast<long long>(n));
  for (const std::string& file : crashFileNames()) fs::remove(file);
}

}  // namespace
}  // namespace venra::engine::test
