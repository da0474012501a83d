// A database file cut short by another program while the database is open (a backup tool,
// "> adrdaten.dt"): the reads and writes through its map meet a fault that must become a failed
// operation with its message, never a signal that ends the program, and nothing committed may be
// lost by what the engine does about it: with the file put back, every commit is there.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "engine/bt_durability.h"
#include "engine/tests/crash_support.h"

namespace venra::engine::test {
namespace {

namespace fs = std::filesystem;

// Another process cuts the file to its header.
void cutFromOutside(const std::string& name) {
  const pid_t child = ::fork();
  if (child == 0) {
    const int cut = ::truncate(name.c_str(), static_cast<off_t>(kHeaderBytes));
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
  cutFromOutside(cut.file);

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
        ::dup2(2, 1);  // the child's failures shown with the death test's message
        useTheCutDatabase(GetParam());
        std::exit(::testing::Test::HasFailure() ? 1 : 0);
      },
      ::testing::ExitedWithCode(0), "");
}

INSTANTIATE_TEST_SUITE_P(
    Files, CutFromOutside,
    ::testing::Values(Cut{"crash.dt", kDurabilityProcessSafe}, Cut{"crash.nx0", kDurabilityProcessSafe},
                      Cut{"crash.nx1", kDurabilityProcessSafe}, Cut{"crash.nx2", kDurabilityProcessSafe},
                      Cut{"crash.dt", kDurabilityPowerSafe}, Cut{"crash.nx0", kDurabilityPowerSafe},
                      Cut{"crash.nx2", kDurabilityPowerSafe}, Cut{"crash.jn", kDurabilityPowerSafe}),
    [](const auto& info) {
      std::string name = info.param.file;
      for (char& c : name) {
        if (c == '.') c = '_';
      }
      return name + (info.param.mode == kDurabilityPowerSafe ? "_power_safe" : "_process_safe");
    });

}  // namespace
}  // namespace venra::engine::test
