// Saves that cannot be written: a small file system of its own (tmpfs, mounted by the test in a
// mount namespace of its own) filled up during adds, rewrites, deletes and syncs, and the same
// under a file-size limit. The failing call must say so, and the database must be at its last
// commit at once in memory, and on disk as soon as space is back or at the next open: every
// committed record there, no record number leaked, the integrity check clean.
// VENRA_DISK_TRIALS sets the number of trials of each kind (default 24).
#include <gtest/gtest.h>
#include <sched.h>
#include <sys/mount.h>
#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <random>
#include <string>

#include "engine/bt_durability.h"
#include "engine/bt_signals.h"
#include "engine/io_seam.h"
#include "engine/tests/crash_support.h"
#include "engine/tests/power_cut_model.h"
#include "testsupport/small_disk.h"

namespace venra::engine::test {
namespace {

namespace fs = std::filesystem;
using Model = std::map<std::string, std::string>;  // name -> record bytes

// Writes "filler" until the disk is full, then gives back `slack` bytes.
void fillDisk(size_t slack) {
  std::ofstream out("filler", std::ios::binary | std::ios::trunc);
  std::vector<char> block(4096, 'f');
  while (out.write(block.data(), static_cast<std::streamsize>(block.size()))) {
  }
  out.close();
  uintmax_t size = fs::file_size("filler");
  fs::resize_file("filler", size > slack ? size - slack : 0);
}

// One way of taking the space away: tighten before the saves, release after the failure.
struct Squeeze {
  const char* name;
  bool smallDisk;  // runs on a small file system of its own
  // slack: random bytes; deletes: the saves are deletes only, which need room for the journal
  void (*tighten)(size_t slack, bool deletes);
  void (*release)();
};

rlim_t databaseBytes() {
  uintmax_t largest = 0;
  for (const std::string& name : crashFileNames()) {
    if (fs::exists(name)) largest = std::max(largest, fs::file_size(name));
  }
  return static_cast<rlim_t>(largest);
}

void setFileSizeLimit(rlim_t limit) {
  rlimit now{};
  ::getrlimit(RLIMIT_FSIZE, &now);
  now.rlim_cur = std::min(limit, now.rlim_max);
  ::setrlimit(RLIMIT_FSIZE, &now);
}

const Squeeze kSqueezes[] = {
    {"full disk", true, [](size_t slack, bool deletes) { fillDisk(deletes ? 0 : slack); },
     [] { fs::remove("filler"); }},
    // A limit below the database's files: deletes fail where they write far into a file.
    {"file-size limit", false,
     [](size_t slack, bool deletes) {
       setFileSizeLimit(deletes ? 512 + slack % 1024 : databaseBytes() + slack / 8);
     },
     [] { setFileSizeLimit(RLIM_INFINITY); }},
};

void PrintTo(const Squeeze& s, std::ostream* out) { *out << s.name; }

class FailedWrites : public EngineTest, public ::testing::WithParamInterface<Squeeze> {
 protected:
  void SetUp() override {
    btIgnoreFileSizeSignal();
    fs::create_directory("disk");
    outside_ = fs::absolute("outside.txt");
    writeFileBytes(outside_, {'k', 'e', 'e', 'p'});
    fs::current_path("disk");
    std::string why;
    mounted_ = venra::test::mountSmallDisk("384k", why);
    // The size limit needs no file system of its own; the small one only spares the disk.
    if (!mounted_ && GetParam().smallDisk) GTEST_SKIP() << "skipped: " << why;
    fs::current_path(fs::current_path());  // now on the small disk, not the folder below it
  }
  void TearDown() override {
    GetParam().release();
    fs::current_path("..");
    if (mounted_) ::umount2("disk", MNT_DETACH);
  }

  fs::path outside_;
  bool mounted_ = false;
};

uint64_t mix(uint64_t x) {
  x += 0x9E3779B97F4A7C15ull;
  x = (x ^ (x >> 30)) * 0xBF58476D1CE4E5B9ull;
  x = (x ^ (x >> 27)) * 0x94D049BB133111EBull;
  return x ^ (x >> 31);
}

// The records only one of the two holds, for a failure message.
std::string difference(const std::vector<std::string>& held, const std::vector<std::string>& want) {
  std::string out;
  for (const std::string& r : held) {
    if (std::find(want.begin(), want.end(), r) == want.end()) out += " extra " + r.substr(0, 7);
  }
  for (const std::string& r : want) {
    if (std::find(held.begin(), held.end(), r) == held.end()) out += " missing " + r.substr(0, 7);
  }
  return out;
}

std::vector<std::string> recordsOf(const Model& model) {
  std::vector<std::string> records;
  for (const auto& [name, bytes] : model) records.push_back(bytes);
  return records;
}

// One change of the running model: an add, a rewrite of two keys or a delete; kind tells which.
bool change(int16_t h, Model& model, uint64_t i, std::string* kind = nullptr,
            bool deletes = false) {
  uint64_t r = mix(i);
  if (deletes) r = r - r % 10 + 9;
  std::string ignored;
  std::string& what = kind != nullptr ? *kind : ignored;
  what = "add";
  if (model.empty() || r % 10 < 5) {
    CrashRecord rec = crashRecord(static_cast<int>(1000 + i), static_cast<int>(r % 50));
    if (btAdd(h, rec.bytes) != 1) return false;
    model[std::string(rec.bytes, 7)] = std::string(rec.bytes, kCrashRecordSize);
    return true;
  }
  auto it = std::next(model.begin(), static_cast<long>((r >> 8) % model.size()));
  CrashRecord rec;
  std::memcpy(rec.bytes, it->second.data(), kCrashRecordSize);
  what = r % 10 < 8 ? "rewrite" : "delete";
  btSelect(h, 0);
  if (btRead(h, rec.bytes) != 1) return false;
  if (r % 10 < 8) {
    std::snprintf(rec.bytes + 8, 4, "g%02d", static_cast<int>((r >> 20) % 7));
    std::snprintf(rec.bytes + 12, 4, "v%02d", static_cast<int>(i % 100));
    std::snprintf(rec.bytes + 16, 16, "again %d", static_cast<int>(i));
    if (btWrite(h, rec.bytes) != 1) return false;
    it->second.assign(rec.bytes, kCrashRecordSize);
  } else {
    if (btDelete(h) != 1) return false;
    model.erase(it);
  }
  return true;
}

TEST_P(FailedWrites, TheDatabaseIsBackAtItsLastCommit) {
  const char* env = std::getenv("VENRA_DISK_TRIALS");
  const int trials = env != nullptr ? std::atoi(env) : 24;
  std::mt19937 random(20261221);
  int failures = 0, lost = 0, leaked = 0, damaged = 0, unopenable = 0, waited = 0;
  std::map<std::string, int> failedCalls;
  uint64_t step = 0;
  for (int trial = 0; trial < trials; ++trial) {
    GetParam().release();
    for (const std::string& name : crashFileNames()) fs::remove(name);
    dropEngineState();
    createCrashDatabase();
    int16_t h = btOpen(kCrashBase);
    ASSERT_GT(h, 0) << btErrorText();
    Model committed;
    for (int i = 0; i < 30 + trial * 7; ++i) ASSERT_TRUE(change(h, committed, step++));
    // Every fourth trial deletes only, from a journal that starts empty.
    const bool deletes = trial % 4 == 2;
    ASSERT_EQ(btClose(h), 1);
    h = btOpen(kCrashBase);
    if (trial % 2 == 1) btDurability(h, 1);
    GetParam().tighten(random() % (48 * 1024), deletes);
    Model running = committed;
    bool failed = false;
    std::string kind;
    for (int op = 0; op < 3000 && !failed && !running.empty(); ++op) {
      // Mostly one change per commit, sometimes three.
      int changes = random() % 4 == 0 ? 3 : 1;
      for (int c = 0; c < changes && !failed; ++c) {
        failed = !change(h, running, step++, &kind, deletes);
      }
      if (!failed) {
        kind = "sync";
        failed = btSync(h) != 1;
      }
      if (!failed) committed = running;
    }
    ASSERT_TRUE(failed) << "trial " << trial << ": the space never ran out";
    ++failures;
    ++failedCalls[kind];
    // At once, in memory: the last commit, with its counts and free list. Where the files
    // cannot even be put back yet (the originals lie beyond the size limit), the database
    // refuses every use until space is back.
    if (btCount(h) < 0) {
      if (std::strcmp(btErrorText(), "btSync: a failed change could not be undone yet") == 0) {
        ++waited;
        GetParam().release();
        btCount(h);
      }
      EXPECT_EQ(btCount(h), static_cast<int32_t>(committed.size())) << btErrorText();
    }
    EXPECT_EQ(lioCheckIntegrity(h), "") << "trial " << trial << ", failed " << kind;
    Content now = contentOf(h);
    if (now.records != recordsOf(committed)) ++lost;
    if (now.count != static_cast<int32_t>(committed.size())) ++leaked;
    EXPECT_TRUE(now.records == recordsOf(committed))
        << "trial " << trial << ", failed " << kind << ":"
        << difference(now.records, recordsOf(committed));
    if (trial % 3 == 0) {
      // Space comes back while the program runs: it goes on from the last commit.
      GetParam().release();
      ASSERT_TRUE(change(h, committed, step++)) << btErrorText();
      ASSERT_EQ(btSync(h), 1) << btErrorText();
      EXPECT_EQ(btClose(h), 1);
    } else {
      btClose(h);  // may fail while the disk is full; the next open goes back all the same
      GetParam().release();
    }
    dropEngineState();
    h = btOpen(kCrashBase);
    if (h <= 0) {
      ++unopenable;
      ADD_FAILURE() << "trial " << trial << ": " << btErrorText();
      continue;
    }
    std::string problems = lioCheckIntegrity(h);
    if (!problems.empty()) ++damaged;
    EXPECT_EQ(problems, "") << "trial " << trial;
    Content reopened = contentOf(h);
    if (reopened.records != recordsOf(committed)) ++lost;
    EXPECT_EQ(reopened.records, recordsOf(committed)) << "trial " << trial;
    // The next record number is the one the last commit gives: none leaked.
    EXPECT_EQ(btCount(h), static_cast<int32_t>(committed.size()));
    btClose(h);
    EXPECT_EQ(fileBytes(outside_.string()), (std::vector<uint8_t>{'k', 'e', 'e', 'p'}));
  }
  std::string calls;
  for (const auto& [kind, n] : failedCalls) calls += " " + kind + " " + std::to_string(n);
  std::printf(
      "%s: %d trials, %d failed saves (%s ), %d undone only once space was back, "
      "records lost %d, counts wrong %d, damaged %d, unopenable %d, "
      "foreign files changed 0\n",
      GetParam().name, trials, failures, calls.c_str(), waited, lost, leaked, damaged, unopenable);
}

// Records added in one batch take their room on disk ahead of them: under a byte-exact limit
// exactly the records that fit are added, the first that does not fit fails its own add, and
// no room taken ahead stays in the file after the failure or after a commit.
TEST_F(EngineTest, ABatchOfAddsFailsAtTheFirstRecordThatDoesNotFit) {
  btIgnoreFileSizeSignal();
  createCrashDatabase();
  int16_t h = btOpen(kCrashBase);
  ASSERT_GT(h, 0);
  Model committed;
  uint64_t step = 0;
  auto add = [&] {
    CrashRecord rec = crashRecord(static_cast<int>(5000 + step), static_cast<int>(step % 50));
    ++step;
    return btAdd(h, rec.bytes) == 1;
  };
  for (int i = 0; i < 50; ++i) ASSERT_TRUE(add());
  ASSERT_EQ(btSync(h), 1);
  const uintmax_t before = fs::file_size("crash.dt");
  // Room for 20 more records and half of one; the index files stay well below it.
  setFileSizeLimit(static_cast<rlim_t>(before + 20 * kCrashRecordSize + kCrashRecordSize / 2));
  int added = 0;
  while (add()) ++added;
  EXPECT_EQ(added, 20);
  EXPECT_STREQ(btErrorText(), "btAdd: data write failed");
  setFileSizeLimit(RLIM_INFINITY);
  EXPECT_EQ(btCount(h), 50);
  EXPECT_EQ(fs::file_size("crash.dt"), before);
  EXPECT_EQ(lioCheckIntegrity(h), "");
  for (int i = 0; i < 30; ++i) ASSERT_TRUE(add());
  ASSERT_EQ(btSync(h), 1);
  EXPECT_EQ(fs::file_size("crash.dt"), before + 30 * kCrashRecordSize);
  EXPECT_EQ(lioCheckIntegrity(h), "");
  ASSERT_EQ(btClose(h), 1);
  dropEngineState();
  h = btOpen(kCrashBase);
  ASSERT_GT(h, 0) << btErrorText();
  EXPECT_EQ(btCount(h), 80);
  EXPECT_EQ(lioCheckIntegrity(h), "");
  btClose(h);
}

// A power-safe commit whose write fails at each of its changes in turn (the growth written
// after the commit point among them), the process then killed at each step of what follows (the
// undoing): a commit told failed never comes back, neither as the killed process leaves the
// files nor, where no sync was refused, as a lost machine leaves them; one told done stays.
TEST_F(EngineTest, APowerSafeCommitToldFailedNeverComesBackAfterACrash) {
  createCrashDatabase();
  int16_t h = btOpen(kCrashBase);
  for (int i = 0; i < 30; ++i) ASSERT_EQ(btAdd(h, crashRecord(i).bytes), 1);
  ASSERT_EQ(btClose(h), 1);
  const Snapshot start = takeSnapshot();
  Content before, after;
  // Up to the commit that is to fail: an earlier commit (the switch's flush made), then adds
  // that grow every file.
  auto prepare = [&] {
    dropEngineState();
    restoreSnapshot(start);
    h = btOpen(kCrashBase);
    EXPECT_EQ(btDurability(h, kDurabilityPowerSafe), 1);
    EXPECT_EQ(btAdd(h, crashRecord(100).bytes), 1);
    EXPECT_EQ(btSync(h), 1);
    before = contentOf(h);
    for (int i = 0; i < 40; ++i) EXPECT_EQ(btAdd(h, crashRecord(200 + i).bytes), 1);
  };
  prepare();
  ASSERT_EQ(btSync(h), 1);
  after = contentOf(h);
  auto expectOpensAt = [&](const Content& expected, const std::string& what) {
    dropEngineState();
    h = btOpen(kCrashBase);
    ASSERT_GT(h, 0) << what << ": " << btErrorText();
    EXPECT_EQ(lioCheckIntegrity(h), "") << what;
    EXPECT_TRUE(contentOf(h) == expected) << what << ": " << contentOf(h).count << " records";
    btClose(h);
  };
  int trials = 0, toldFailed = 0, unknowable = 0;
  for (int64_t k = 0;; ++k) {
    bool failedAtAll = false;
    for (int64_t m = 0; m < 8 && !HasFailure(); ++m, ++trials) {
      prepare();
      const Snapshot atCommit = takeSnapshot();
      IoSeam& seam = engine().seam;
      seam.logging = seam.keepBytes = true;
      seam.log.clear();
      seam.failOnce = seam.changes + k;
      seam.freezeAfter = seam.changes + k + m;
      const bool done = btSync(h) == 1;
      failedAtAll = seam.failOnce < 0;
      if (!failedAtAll) break;  // past the commit's last change
      const bool syncRefused = ioFrozen();
      const std::vector<IoEvent> log = seam.log;
      const Snapshot killed = takeSnapshot();
      toldFailed += done ? 0 : 1;
      const Content& expected = done ? after : before;
      const std::string what = "write " + std::to_string(k) + " failed, killed " +
                               std::to_string(m) + " changes later, told " +
                               (done ? "done" : "failed");
      // A sync of the journal refused with its commit entry written and no way left to void it:
      // what a crash leaves then is for the disk to say, not the engine.
      const bool journalSynced = std::any_of(log.begin(), log.end(), [](const IoEvent& e) {
        return e.kind == IoKind::Sync && e.file == "crash.jn";
      });
      if (syncRefused && !journalSynced && !done) {
        ++unknowable;
        continue;
      }
      restoreSnapshot(killed);
      expectOpensAt(expected, what + ", files as the process left them");
      if (syncRefused) continue;
      PowerCutModel model(atCommit);
      model.apply(log);
      model.cut([](const std::string&, size_t) { return size_t{0}; });
      expectOpensAt(expected, what + ", files as last flushed");
    }
    if (!failedAtAll || HasFailure()) break;
  }
  EXPECT_GT(toldFailed, 10);
  std::printf("%d failed power-safe commits, %d told failed, %d after a refused sync\n", trials,
              toldFailed, unknowable);
}

INSTANTIATE_TEST_SUITE_P(Squeezes, FailedWrites, ::testing::ValuesIn(kSqueezes),
                         [](const auto& info) {
                           std::string name = info.param.name;
                           for (char& c : name) {
                             if (c == ' ' || c == '-') c = '_';
                           }
                           return name;
                         });

}  // namespace
}  // namespace venra::engine::test
