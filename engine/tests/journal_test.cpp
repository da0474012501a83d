// The rollback journal: what recovery does with journals of every shape, the order of syncs in
// power-safe mode, and the absence of syncs otherwise.
#include "engine/journal.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <set>
#include <string>
#include <vector>

#include "engine/bt_durability.h"
#include "engine/io_seam.h"
#include "engine/tests/crash_support.h"
#include "engine/tests/journal_builder.h"

namespace venra::engine::test {
namespace {

namespace fs = std::filesystem;

// Power-safe, with the files written before already made durable: the commits that follow show
// what a commit alone costs.
void switchToPowerSafeAndSecure(int16_t h) {
  ASSERT_EQ(btDurability(h, 1), 1);
  ASSERT_TRUE(journalSecureEarlierCommits(engine().fsys[h - 1].journal));
}

class JournalTest : public EngineTest {
 protected:
  void SetUp() override {
    createCrashDatabase();
    int16_t h = btOpen(kCrashBase);
    for (int i = 0; i < 20; ++i) {
      CrashRecord r = crashRecord(i);
      ASSERT_EQ(btAdd(h, r.bytes), 1);
    }
    ASSERT_EQ(btClose(h), 1);
    synced_ = takeSnapshot();
    h = btOpen(kCrashBase);
    syncedContent_ = contentOf(h);
    btClose(h);
  }

  // Leaves the files as a process killed halfway through an unsynced add and rewrite leaves them.
  void crashMidSave() {
    int16_t h = btOpen(kCrashBase);
    CrashRecord r = crashRecord(100);
    ASSERT_EQ(btAdd(h, r.bytes), 1);
    r = crashRecord(3);
    ASSERT_EQ(btRead(h, r.bytes), 1);
    r.bytes[12] = 'X';
    ASSERT_EQ(btWrite(h, r.bytes), 1);
    ASSERT_EQ(btSync(h), 1);  // a few commits, then changes that are never synced
    r = crashRecord(101);
    ASSERT_EQ(btAdd(h, r.bytes), 1);
    dropEngineState();
    ASSERT_TRUE(fs::exists("crash.jn"));
    r = crashRecord(3);
  }

  Content openedContent() {
    int16_t h = btOpen(kCrashBase);
    EXPECT_GT(h, 0) << btErrorText();
    if (h <= 0) return {};
    EXPECT_EQ(lioCheckIntegrity(h), "");
    Content c = contentOf(h);
    btClose(h);
    return c;
  }

  Snapshot synced_;
  Content syncedContent_;
};

TEST_F(JournalTest, ACommittedDatabaseHasNoJournalAndAnIdleSyncWritesNothing) {
  EXPECT_FALSE(fs::exists("crash.jn"));
  int16_t h = btOpen(kCrashBase);
  engine().seam.logging = true;
  EXPECT_EQ(btSync(h), 1);
  EXPECT_EQ(btClose(h), 1);
  EXPECT_TRUE(engine().seam.log.empty());
  EXPECT_EQ(takeSnapshot(), synced_);
}

TEST_F(JournalTest, RecoveryGoesBackToTheLastCommit) {
  crashMidSave();
  EXPECT_EQ(btOpen(kCrashBase), 1);  // would be refused for its marks without the journal
  btClose(1);
  EXPECT_FALSE(fs::exists("crash.jn"));
  Content c = openedContent();
  EXPECT_EQ(c.count, 21);
  EXPECT_EQ(c.records.size(), 21u);
}

TEST_F(JournalTest, CreateAndOpenLeaveTheJournalOfAnOpenDatabaseAlone) {
  int16_t h = btOpen(kCrashBase);
  CrashRecord r = crashRecord(100);
  ASSERT_EQ(btAdd(h, r.bytes), 1);
  const KeySpec keys[] = {{0, 8}, {-1, 0}};
  EXPECT_EQ(btCreate(kCrashBase, kCrashRecordSize, keys, 1), 0);
  EXPECT_EQ(btOpen(kCrashBase), 0);  // refused for its marks, as an unsynced database is
  dropEngineState();                 // killed: the journal still puts the files back
  EXPECT_EQ(openedContent(), syncedContent_);
}

TEST_F(JournalTest, MarkedFilesWithoutAJournalAreStillRefused) {
  crashMidSave();
  fs::remove("crash.jn");
  EXPECT_EQ(btOpen(kCrashBase), 0);
  EXPECT_STREQ(btErrorText(), "btOpen: could not open data file (crash.dt)");
}

TEST_F(JournalTest, JournalsWithoutAValidEntryAreRemoved) {
  const std::vector<std::vector<uint8_t>> journals = {
      {},                                  // zero length
      {1, 2, 3},                           // shorter than a frame
      std::vector<uint8_t>(300, 0xA5),     // garbage
      {30, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0},  // a frame whose payload runs past the end
  };
  for (const auto& bytes : journals) {
    writeFileBytes("crash.jn", bytes);
    EXPECT_EQ(openedContent(), syncedContent_);
    EXPECT_FALSE(fs::exists("crash.jn"));
    EXPECT_EQ(takeSnapshot(), synced_);
  }
}

TEST_F(JournalTest, ATornTailIsIgnored) {
  crashMidSave();
  std::vector<uint8_t> journal = fileBytes("crash.jn");
  std::vector<uint8_t> torn = {200, 0, 0, 0, 1, 2, 3, 4, 3, 9, 'c', 'r'};  // an unfinished entry
  journal.insert(journal.end(), torn.begin(), torn.end());
  writeFileBytes("crash.jn", journal);
  Content c = openedContent();
  EXPECT_EQ(c.count, 21);
  // A damaged checksum ends the journal just the same.
  restoreSnapshot(synced_);
  crashMidSave();
  journal = fileBytes("crash.jn");
  journal.back() ^= 0xFF;
  writeFileBytes("crash.jn", journal);
  EXPECT_GT(btOpen(kCrashBase), -2);  // no crash; what opens is checked by the kill tests
}

TEST_F(JournalTest, AJournalOfOtherFilesIsSetAsideAndChangesNothing) {
  crashMidSave();
  std::vector<uint8_t> journal = fileBytes("crash.jn");
  restoreSnapshot(synced_);
  for (const char* name : {"crash.dt", "crash.nx0", "crash.nx1", "crash.nx2"}) {
    fs::remove(name);
  }
  createCrashDatabase();  // an empty database: shorter files than the journal speaks of
  Snapshot fresh = takeSnapshot();
  writeFileBytes("crash.jn", journal);
  int16_t h = btOpen(kCrashBase);
  EXPECT_EQ(h, 1);
  EXPECT_EQ(btCount(h), 0);
  btClose(h);
  EXPECT_FALSE(fs::exists("crash.jn"));
  EXPECT_EQ(fileBytes("crash.jn.bad"), journal);
  Snapshot now = takeSnapshot();
  EXPECT_EQ(now, fresh);
}

TEST_F(JournalTest, ACreateCutShortIsUndoneByTheNextCreate) {
  for (const char* name : {"crash.dt", "crash.nx0", "crash.nx1", "crash.nx2"}) {
    fs::remove(name);
  }
  int64_t n = 0;
  for (;; ++n) {
    dropEngineState();
    engine().seam.freezeAfter = n;
    const KeySpec keys[] = {{0, 8}, {8, 4}, {12, 4}, {-1, 0}};
    btCreate(kCrashBase, kCrashRecordSize, keys, 1);
    bool hit = ioFrozen();
    dropEngineState();
    // The program's start: create (0 when the files exist), then open.
    int16_t created = btCreate(kCrashBase, kCrashRecordSize, keys, 1);
    EXPECT_GE(created, 0) << "stopped at change " << n << ": " << btErrorText();
    int16_t h = btOpen(kCrashBase);
    EXPECT_EQ(h, 1) << "stopped at change " << n << ": " << btErrorText();
    btClose(h);
    for (const char* name : {"crash.dt", "crash.nx0", "crash.nx1", "crash.nx2"}) {
      fs::remove(name);
    }
    if (!hit || HasFailure()) break;
  }
  EXPECT_GT(n, 5);
}

// Power-safe: a commit writes nothing into the database's files before the one sync of the
// journal that holds their original and new bytes (the commit point), and the folder is synced
// after the journal file is made. The checkpoint at the close syncs every file written, then
// destroys the journal's begin entry and syncs the journal.
TEST_F(JournalTest, PowerSafeSyncsInTheRightOrder) {
  int16_t h = btOpen(kCrashBase);
  switchToPowerSafeAndSecure(h);
  engine().seam.logging = true;
  const int64_t before = engine().seam.syncs;
  CrashRecord r = crashRecord(50);
  ASSERT_EQ(btAdd(h, r.bytes), 1);
  r = crashRecord(5);
  ASSERT_EQ(btRead(h, r.bytes), 1);
  r.bytes[8] = 'Z';
  ASSERT_EQ(btWrite(h, r.bytes), 1);
  ASSERT_EQ(btSync(h), 1);
  const size_t committed = engine().seam.log.size();
  const int64_t commitSyncs = engine().seam.syncs - before;
  ASSERT_EQ(btClose(h), 1);
  const std::vector<IoEvent> log = engine().seam.log;
  const std::string jn = "crash.jn";

  bool journalDirty = false, created = false, folderSynced = false, journalSynced = false;
  std::set<std::string> written;
  for (size_t i = 0; i < committed; ++i) {
    const IoEvent& e = log[i];
    if (e.file == jn) {
      if (e.kind == IoKind::Create) created = true;
      if (e.kind == IoKind::Write) journalDirty = true;
      if (e.kind == IoKind::Sync) journalDirty = false, journalSynced = true;
      continue;
    }
    if (e.kind == IoKind::DirSync && created) folderSynced = true;
    if (e.kind == IoKind::Sync) ADD_FAILURE() << e.file << " synced by the commit";
    if (e.kind == IoKind::Write) {
      written.insert(e.file);
      EXPECT_TRUE(journalSynced && !journalDirty) << "write of " << e.file << " at " << e.offset
                                                  << " before the commit point (event " << i << ")";
      EXPECT_TRUE(folderSynced);
    }
  }
  EXPECT_GE(written.size(), 4u);
  EXPECT_EQ(commitSyncs, 2);  // the folder once for the new journal, the journal once

  // The checkpoint: the begin entry destroyed after every written file was synced, then synced.
  size_t removal = log.size();
  for (size_t i = committed; i < log.size(); ++i) {
    if (log[i].file == jn && log[i].kind == IoKind::Write && log[i].offset == 0) removal = i;
  }
  ASSERT_LT(removal, log.size());
  std::set<std::string> synced;
  for (size_t i = committed; i < removal; ++i) {
    if (log[i].kind == IoKind::Sync) synced.insert(log[i].file);
  }
  EXPECT_EQ(synced, written);
  ASSERT_LT(removal + 1, log.size());
  EXPECT_EQ(log[removal + 1].kind, IoKind::Sync);
  EXPECT_EQ(log[removal + 1].file, jn);
  EXPECT_FALSE(fs::exists(jn));
  std::printf("power-safe add + rewrite + sync: %lld fsyncs, with the close %lld\n",
              static_cast<long long>(commitSyncs),
              static_cast<long long>(engine().seam.syncs - before));
}

// Power-safe: a commit syncs the journal once and no other file; the checkpoint at the close
// syncs only the files written since (a rewrite outside every key: the data file alone), and
// the journal once more.
TEST_F(JournalTest, PowerSafeCommitSyncsTheJournalOnceAndTheCheckpointOnlyTheFilesWritten) {
  struct Case {
    const char* what;
    std::function<void(int16_t)> change;
    std::set<std::string> synced;  // by the checkpoint, besides the journal
  };
  const std::vector<Case> cases = {
      {"add",
       [](int16_t h) { ASSERT_EQ(btAdd(h, crashRecord(60).bytes), 1); },
       {"crash.dt", "crash.nx0", "crash.nx1", "crash.nx2"}},
      {"rewrite outside the keys",
       [](int16_t h) {
         CrashRecord r = crashRecord(7);
         ASSERT_EQ(btRead(h, r.bytes), 1);
         r.bytes[20] = 'Q';
         ASSERT_EQ(btWrite(h, r.bytes), 1);
       },
       {"crash.dt"}},
      {"delete",
       [](int16_t h) {
         CrashRecord r = crashRecord(9);
         ASSERT_EQ(btRead(h, r.bytes), 1);
         ASSERT_EQ(btDelete(h), 1);
       },
       {"crash.dt", "crash.nx0", "crash.nx1", "crash.nx2"}},
  };
  for (const Case& c : cases) {
    int16_t h = btOpen(kCrashBase);
    switchToPowerSafeAndSecure(h);
    auto syncsOf = [](std::set<std::string>& files) {
      int journalSyncs = 0;
      for (const IoEvent& e : engine().seam.log) {
        if (e.kind != IoKind::Sync) continue;
        if (e.file == "crash.jn") {
          ++journalSyncs;
        } else {
          files.insert(e.file);
        }
      }
      engine().seam.log.clear();
      return journalSyncs;
    };
    engine().seam.logging = true;
    c.change(h);
    ASSERT_EQ(btSync(h), 1);
    std::set<std::string> byCommit, byCheckpoint;
    EXPECT_EQ(syncsOf(byCommit), 1) << c.what;
    EXPECT_TRUE(byCommit.empty()) << c.what;
    ASSERT_EQ(btClose(h), 1);
    EXPECT_EQ(syncsOf(byCheckpoint), 1) << c.what;
    EXPECT_EQ(byCheckpoint, c.synced) << c.what;
    engine().seam.logging = false;
  }
}

// Power-safe: overwrites waiting for the journal's sync are what every read sees, before and
// after the commit.
TEST_F(JournalTest, PowerSafeReadsSeeTheWritesThatWaitForTheCommit) {
  int16_t h = btOpen(kCrashBase);
  ASSERT_EQ(btDurability(h, 1), 1);
  CrashRecord r = crashRecord(3);
  ASSERT_EQ(btRead(h, r.bytes), 1);
  r.bytes[20] = 'W';
  ASSERT_EQ(btWrite(h, r.bytes), 1);
  CrashRecord gone = crashRecord(4);
  ASSERT_EQ(btRead(h, gone.bytes), 1);
  ASSERT_EQ(btDelete(h), 1);
  ASSERT_EQ(btAdd(h, crashRecord(70).bytes), 1);
  ASSERT_FALSE(engine().fsys[h - 1].journal.held.empty());  // the case this test is about
  auto check = [&](const char* when) {
    CrashRecord again = crashRecord(3);
    ASSERT_EQ(btRead(h, again.bytes), 1) << when;
    EXPECT_EQ(again.bytes[20], 'W') << when;
    CrashRecord missing = crashRecord(4);
    EXPECT_EQ(btRead(h, missing.bytes), 0) << when;
    EXPECT_EQ(btCount(h), 20) << when;
  };
  check("before the commit");
  ASSERT_EQ(btSync(h), 1);
  EXPECT_TRUE(engine().fsys[h - 1].journal.held.empty());
  check("after the commit");
  ASSERT_EQ(btClose(h), 1);
  h = btOpen(kCrashBase);
  check("after a new open");
  btClose(h);
}

TEST_F(JournalTest, ProcessCrashModeNeverSyncs) {
  int16_t h = btOpen(kCrashBase);
  for (int i = 200; i < 260; ++i) {
    CrashRecord r = crashRecord(i);
    ASSERT_EQ(btAdd(h, r.bytes), 1);
    ASSERT_EQ(btSync(h), 1);
  }
  EXPECT_EQ(btClose(h), 1);
  EXPECT_EQ(engine().seam.syncs, 0);
  EXPECT_FALSE(fs::exists("crash.jn"));
}

// The switch itself syncs nothing (a start waits for no flush); the first change after it syncs
// the journal, every file and the folder before anything else, once.
TEST_F(JournalTest, SwitchingToPowerSafeAfterQuickCommitsSyncsEveryFileAtTheNextChange) {
  int16_t h = btOpen(kCrashBase);
  for (int i = 400; i < 410; ++i) {
    CrashRecord r = crashRecord(i);
    ASSERT_EQ(btAdd(h, r.bytes), 1);
    ASSERT_EQ(btSync(h), 1);
  }
  ASSERT_EQ(engine().seam.syncs, 0);
  engine().seam.logging = true;
  ASSERT_EQ(btDurability(h, 1), 1);
  EXPECT_EQ(engine().seam.syncs, 0);
  ASSERT_EQ(btAdd(h, crashRecord(411).bytes), 1);
  std::vector<std::string> first;  // the syncs before the first change to any file
  for (const IoEvent& e : engine().seam.log) {
    if (e.kind != IoKind::Sync && e.kind != IoKind::DirSync) break;
    first.push_back(e.kind == IoKind::DirSync ? "folder" : e.file);
  }
  EXPECT_EQ(first, (std::vector<std::string>{"crash.jn", "crash.dt", "crash.nx0", "crash.nx1",
                                             "crash.nx2", "folder"}));
  ASSERT_EQ(btSync(h), 1);
  const int64_t before = engine().seam.syncs;
  ASSERT_EQ(btDurability(h, 1), 1);  // already power-safe: nothing more to make durable
  ASSERT_EQ(btAdd(h, crashRecord(412).bytes), 1);
  ASSERT_EQ(btSync(h), 1);
  EXPECT_EQ(engine().seam.syncs, before + 1);
  btClose(h);
}

TEST_F(JournalTest, TheJournalCanBeSwitchedOffOnlyBetweenCommits) {
  int16_t h = btOpen(kCrashBase);
  CrashRecord r = crashRecord(300);
  ASSERT_EQ(btAdd(h, r.bytes), 1);
  EXPECT_TRUE(fs::exists("crash.jn"));
  EXPECT_EQ(btDurability(h, -1), 0);  // a change is not committed yet
  ASSERT_EQ(btSync(h), 1);
  EXPECT_EQ(btDurability(h, -1), 1);
  r = crashRecord(301);
  ASSERT_EQ(btAdd(h, r.bytes), 1);
  EXPECT_FALSE(fs::exists("crash.jn"));
  ASSERT_EQ(btSync(h), 1);
  EXPECT_EQ(btDurability(h, 0), 1);
  r = crashRecord(302);
  ASSERT_EQ(btAdd(h, r.bytes), 1);
  EXPECT_TRUE(fs::exists("crash.jn"));
  EXPECT_EQ(btClose(h), 1);
  EXPECT_FALSE(fs::exists("crash.jn"));
  EXPECT_EQ(btDurability(h, 0), -1);
  EXPECT_STREQ(btErrorText(), "btDurability: bad fd given (1)");
}

TEST_F(JournalTest, ACloseWhoseCommitFailsSaysSoAndTheNextOpenHasTheLastCommit) {
  int16_t h = btOpen(kCrashBase);
  CrashRecord r = crashRecord(600);
  ASSERT_EQ(btAdd(h, r.bytes), 1);
  engine().seam.freezeAfter = engine().seam.changes;  // nothing more reaches the disk
  EXPECT_EQ(btClose(h), -1);
  EXPECT_STREQ(btErrorText(), "btClose: flush failure");
  EXPECT_EQ(engine().fsys[0].inUse, false);
  dropEngineState();
  EXPECT_EQ(openedContent(), syncedContent_);
}

// Journals with committed intervals, built entry by entry: a sound one is written into the
// files; ones that do not hang together as the engine writes them, and one of the journal format
// before, are set aside and change nothing.
TEST_F(JournalTest, CommittedIntervalsAreWrittenAgainOrSetAside) {
  const KeySpecPairs schema = {{0, 8}, {8, 4}, {12, 4}};
  const std::vector<uint8_t> data = fileBytes("crash.dt");
  const uint64_t length = data.size();
  const std::string old = "payload 31", now = "payload 99";  // record k000001's
  auto found = std::search(data.begin(), data.end(), old.begin(), old.end());
  ASSERT_NE(found, data.end());
  const uint64_t at = static_cast<uint64_t>(found - data.begin());
  const std::vector<uint8_t> bytes(now.begin(), now.end());
  const std::vector<uint8_t> header(data.begin(), data.begin() + kHeaderBytes);
  auto committed = [&](JournalBuilder& j) -> JournalBuilder& {
    return j.begin(kCrashRecordSize, schema).length(0, length).bytes(0, 0, header);
  };

  JournalBuilder sound;
  committed(sound).redo(0, at, bytes).size(0, length).commit();
  sound.length(0, length).bytes(0, at, bytes);  // an unfinished interval after it
  writeFileBytes("crash.jn", sound.data());
  int16_t h = btOpen(kCrashBase);
  ASSERT_GT(h, 0) << btErrorText();
  EXPECT_EQ(btLastRecovery(), 1);
  CrashRecord r = crashRecord(1);
  ASSERT_EQ(btRead(h, r.bytes), 1);
  EXPECT_EQ(std::string(r.bytes + 16, now.size()), now);
  EXPECT_EQ(lioCheckIntegrity(h), "");
  btClose(h);
  restoreSnapshot(synced_);

  // A committed length past the new bytes (room the commit took at the end) is given to the file,
  // also when a later interval's growth had already reached the disk.
  std::vector<uint8_t> expected = data;
  std::copy(bytes.begin(), bytes.end(), expected.begin() + static_cast<std::ptrdiff_t>(at));
  expected.resize(length + kCrashRecordSize, 0);
  JournalBuilder grows;
  committed(grows).redo(0, at, bytes).size(0, length + kCrashRecordSize).commit();
  writeFileBytes("crash.jn", grows.data());
  EXPECT_EQ(journalRecover(kCrashBase), Recovery::Restored);
  EXPECT_EQ(fileBytes("crash.dt").size(), expected.size());
  EXPECT_TRUE(fileBytes("crash.dt") == expected);
  restoreSnapshot(synced_);
  std::vector<uint8_t> longer = data;
  longer.resize(length + 3 * kCrashRecordSize, 0x5A);  // a later interval's growth reached the disk
  writeFileBytes("crash.dt", longer);
  writeFileBytes("crash.jn", grows.data());
  EXPECT_EQ(journalRecover(kCrashBase), Recovery::Restored);
  std::vector<uint8_t> recovered = fileBytes("crash.dt");
  EXPECT_EQ(recovered.size(), expected.size());
  recovered.resize(length);
  expected.resize(length);
  EXPECT_TRUE(recovered == expected);
  restoreSnapshot(synced_);

  JournalBuilder makesAFile, pastItsSize, noSize, shrinks, growsTooMuch;
  committed(makesAFile).absent(3).redo(0, at, bytes).size(0, length).commit();
  committed(pastItsSize).redo(0, length - 4, bytes).size(0, length).commit();
  committed(noSize).redo(0, at, bytes).commit();
  committed(shrinks).redo(0, at, bytes).size(0, length - 32).commit();
  committed(growsTooMuch).redo(0, at, bytes).size(0, length + (1u << 30)).commit();
  JournalBuilder before;  // an unfinished interval in the format of before
  before.begin(kCrashRecordSize, schema, "venra journal 2").length(0, length).bytes(0, at, bytes);
  const std::vector<std::pair<const char*, std::vector<uint8_t>>> journals = {
      {"a committed interval that makes a file", makesAFile.data()},
      {"new bytes past the committed length", pastItsSize.data()},
      {"new bytes without a committed length", noSize.data()},
      {"a committed length below the original one", shrinks.data()},
      {"growth beyond what the journal holds", growsTooMuch.data()},
      {"the journal format of before", before.data()},
  };
  for (const auto& [what, journal] : journals) {
    restoreSnapshot(synced_);
    writeFileBytes("crash.jn", journal);
    dropEngineState();
    h = btOpen(kCrashBase);
    EXPECT_GT(h, 0) << what;
    EXPECT_EQ(btLastRecovery(), 3) << what;
    btClose(h);
    EXPECT_EQ(fileBytes("crash.jn.bad"), journal) << what;
    fs::remove("crash.jn.bad");
    EXPECT_EQ(takeSnapshot(), synced_) << what;
  }
}

TEST(JournalChecksum, NoticesFlippedMovedAndLostBytesAndOtherIntervals) {
  std::vector<uint8_t> bytes(700);
  for (size_t i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<uint8_t>(i * 7);
  const uint32_t sound = journalChecksum(bytes, 42);
  std::set<uint32_t> seen = {sound};
  for (size_t i : {0, 1, 8, 9, 350, 698, 699}) {
    std::vector<uint8_t> flipped = bytes;
    flipped[i] ^= 0x10;
    EXPECT_TRUE(seen.insert(journalChecksum(flipped, 42)).second) << "flip at " << i;
  }
  std::vector<uint8_t> swapped = bytes;
  std::swap(swapped[3], swapped[4]);
  EXPECT_NE(journalChecksum(swapped, 42), sound);
  EXPECT_NE(journalChecksum(std::span(bytes).first(699), 42), sound);
  EXPECT_NE(journalChecksum(bytes, 43), sound);
}

}  // namespace
}  // namespace venra::engine::test
