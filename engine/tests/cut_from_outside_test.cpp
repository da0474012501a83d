// A database file cut short by another program while the database is open (a backup tool,
// "> adrdaten.dt"): the reads and writes through its map meet a fault that must become a failed
// operation with its message, never a signal that ends the program, and nothing committed may be
// lost by what the engine does about it: with the file put back, every commit is there.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/bt_durability.h"
#include "engine/tests/crash_support.h"

namespace venra::engine::test {
namespace {

namespace fs = std::filesystem;

// Another process cuts the file to its header, or by shortBy bytes (100: within its last page,
// where a map shows zeros rather than a fault; 6000: within an earlier page, the pages after it
// gone).
void cutFromOutside(const std::string& name, off_t shortBy) {
  const off_t to = shortBy == 0 ? static_cast<off_t>(kHeaderBytes)
                                : static_cast<off_t>(fs::file_size(name)) - shortBy;
  const pid_t child = ::fork();
  if (child == 0) {
    const int cut = ::truncate(name.c_str(), to);
    ::_exit(cut == 0 ? 0 : 1);
  }
  int status = 0;
  ASSERT_EQ(::waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
}

// Every record by every index, each read through the file's map once the cache lets go of it.
int readAll(int16_t h, int keyCount) {
  int failures = 0;
  for (int16_t k = 0; k < keyCount; ++k) {
    CrashRecord r;
    btSelect(h, k);
    int16_t result = btStart(h, r.bytes);
    while (result == 1 && btStatus() == -3) result = btNext(h, r.bytes);
    if (result == -1) ++failures;
  }
  return failures;
}

struct Cut {
  const char* file;
  int16_t mode;
  off_t shortBy = 0;  // 0: to the header
};

class CutFromOutside : public EngineTest, public ::testing::WithParamInterface<Cut> {};

// Runs in a child process of its own, so that a signal ends that process, not the test run.
void useTheCutDatabase(const Cut& cut) {
  createCrashDatabase();
  int16_t h = btOpen(kCrashBase);
  for (int i = 0; i < 600; ++i) ASSERT_EQ(btAdd(h, crashRecord(i).bytes), 1);
  ASSERT_EQ(btClose(h), 1);
  h = btOpen(kCrashBase);
  ASSERT_GT(h, 0);
  ASSERT_EQ(btDurability(h, cut.mode), 1);
  // A commit of this open (power-safe: kept in the journal), then a change in the running
  // interval, then the cut.
  ASSERT_EQ(btAdd(h, crashRecord(4999).bytes), 1);
  ASSERT_EQ(btSync(h), 1);
  const Snapshot committed = takeSnapshot();
  const Content before = contentOf(h);
  const int keyCount = before.keyCount;
  ASSERT_EQ(btAdd(h, crashRecord(5000).bytes), 1);
  cutFromOutside(cut.file, cut.shortBy);

  // An add and its commit first (growth past a cut end would leave a hole where the records
  // were), then every record through every index and a rewrite: what reaches the cut part
  // fails, with a message; the change and the commit never both report success.
  const bool added = btAdd(h, crashRecord(5001).bytes) == 1;
  const bool synced = btSync(h) == 1;
  EXPECT_FALSE(added && synced) << cut.file << ": a commit over a file cut short";
  int failures = (added ? 0 : 1) + (synced ? 0 : 1) + readAll(h, keyCount);
  CrashRecord r = crashRecord(300);
  btSelect(h, 0);
  if (btRead(h, r.bytes) == 1) {
    r.bytes[20] = 'Q';
    failures += btWrite(h, r.bytes) == 1 ? 0 : 1;
  } else {
    ++failures;
  }
  EXPECT_GT(failures, 0);
  EXPECT_STRNE(btErrorText(), "");
  btClose(h);  // may fail: the database stays as the failure left it

  // The other program puts the file back: every commit is there, nothing else.
  writeFileBytes(cut.file, committed.at(cut.file));
  dropEngineState();
  h = btOpen(kCrashBase);
  ASSERT_GT(h, 0) << cut.file << ": " << btErrorText();
  EXPECT_EQ(lioCheckIntegrity(h), "") << cut.file;
  EXPECT_TRUE(contentOf(h) == before) << cut.file << ": " << contentOf(h).count << " records";
  btClose(h);
}

TEST_P(CutFromOutside, FailsTheOperationsNotTheProgramAndLosesNoCommit) {
  EXPECT_EXIT(
      {
        useTheCutDatabase(GetParam());
        // The child's failures, which a death test does not report, shown with its message.
        const ::testing::TestResult& result =
            *::testing::UnitTest::GetInstance()->current_test_info()->result();
        for (int i = 0; i < result.total_part_count(); ++i) {
          const ::testing::TestPartResult& part = result.GetTestPartResult(i);
          if (part.failed())
            std::fprintf(stderr, "%s:%d: %s\n", part.file_name(), part.line_number(),
                         part.message());
        }
        std::exit(::testing::Test::HasFailure() ? 1 : 0);
      },
      ::testing::ExitedWithCode(0), "");
}

// Power-safe, a commit's writes reach the files unflushed and stay in the journal until a
// checkpoint: a file cut short after the commit wrote into it makes the close fail and keeps the
// journal, which puts the commit back once the file is.
TEST_F(EngineTest, AFileCutAfterAPowerSafeCommitKeepsTheJournalThatHoldsIt) {
  createCrashDatabase();
  int16_t h = btOpen(kCrashBase);
  for (int i = 0; i < 600; ++i) ASSERT_EQ(btAdd(h, crashRecord(i).bytes), 1);
  ASSERT_EQ(btClose(h), 1);
  h = btOpen(kCrashBase);
  ASSERT_EQ(btDurability(h, kDurabilityPowerSafe), 1);
  ASSERT_EQ(btAdd(h, crashRecord(4999).bytes), 1);
  ASSERT_EQ(btSync(h), 1);
  const Content committed = contentOf(h);
  const Snapshot files = takeSnapshot();
  cutFromOutside("crash.nx0", 100);
  EXPECT_EQ(btClose(h), -1);
  EXPECT_STRNE(btErrorText(), "");
  EXPECT_TRUE(fs::exists("crash.jn"));

  writeFileBytes("crash.nx0", files.at("crash.nx0"));
  dropEngineState();
  h = btOpen(kCrashBase);
  ASSERT_GT(h, 0) << btErrorText();
  EXPECT_EQ(lioCheckIntegrity(h), "");
  EXPECT_TRUE(contentOf(h) == committed) << contentOf(h).count << " records";
  EXPECT_EQ(btClose(h), 1);
}

// Cut to the header: each file once per mode (the journal power-safe, where it keeps commits);
// cut within a page: every data and index file in both modes.
std::vector<Cut> cuts() {
  std::vector<Cut> all = {
      {"crash.dt", kDurabilityProcessSafe},  {"crash.nx0", kDurabilityProcessSafe},
      {"crash.nx1", kDurabilityProcessSafe}, {"crash.nx2", kDurabilityProcessSafe},
      {"crash.dt", kDurabilityPowerSafe},    {"crash.nx0", kDurabilityPowerSafe},
      {"crash.nx2", kDurabilityPowerSafe},   {"crash.jn", kDurabilityPowerSafe},
  };
  for (off_t shortBy : {100, 6000}) {
    for (int16_t mode : {kDurabilityProcessSafe, kDurabilityPowerSafe}) {
      for (const char* file : {"crash.dt", "crash.nx0", "crash.nx1", "crash.nx2"}) {
        all.push_back({file, mode, shortBy});
      }
    }
  }
  return all;
}

INSTANTIATE_TEST_SUITE_P(Files, CutFromOutside, ::testing::ValuesIn(cuts()), [](const auto& info) {
  std::string name = info.param.file;
  for (char& c : name) {
    if (c == '.') c = '_';
  }
  return name + (info.param.mode == kDurabilityPowerSafe ? "_power_safe" : "_process_safe") +
         (info.param.shortBy == 0 ? "" : "_short_by_" + std::to_string(info.param.shortBy));
});

}  // namespace
}  // namespace venra::engine::test
