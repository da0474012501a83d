// Power cuts explored over whole sequences of work: an import's commits, power-safe mode
// switched off and on between commits and within an interval, a new index, a close and a
// reopen. The power is cut at every change; each cut leaves the files in several ways drawn at
// random (power_cut_model.h), and some of those are cut again while their recovery runs. Wherever
// the database is power-safe at the cut (and what came before it is secured), the next open must
// give the last commit that returned or the one in flight, with clean indices.
// VENRA_POWER_CUT_STATES sets the random states tried at each cut (default 3).
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <random>
#include <string>
#include <vector>

#include "engine/bt_durability.h"
#include "engine/io_seam.h"
#include "engine/tests/crash_support.h"
#include "engine/tests/power_cut_model.h"

namespace venra::engine::test {
namespace {

// One step of a sequence; commit: its success is a commit that returned.
struct Step {
  std::function<int16_t(int16_t& handle)> run;
  bool commit = false;
};
using Sequence = std::vector<Step>;

int nextRecord = 0;  // numbers of the records added, the same in every run of a sequence

Step adds(int count) {
  return {[count](int16_t& h) {
    for (int i = 0; i < count; ++i) {
      if (btAdd(h, crashRecord(nextRecord++).bytes) != 1) return int16_t{-1};
    }
    return int16_t{1};
  }};
}
Step commit() {
  return {[](int16_t& h) { return btSync(h); }, true};
}
Step mode(int16_t m) {
  return {[m](int16_t& h) { return btDurability(h, m); }};
}
// Rewrites the first record by name (two of its keys move) and deletes the second.
Step rewriteAndDelete() {
  return {[](int16_t& h) {
    CrashRecord r;
    btSelect(h, 0);
    if (btStart(h, r.bytes) != 1) return int16_t{-1};
    std::memcpy(r.bytes + 8, "g98", 4);
    std::memcpy(r.bytes + 12, "v76", 4);
    if (btWrite(h, r.bytes) != 1) return int16_t{-1};
    if (btNext(h, r.bytes) != 1) return int16_t{-1};
    return btDelete(h);
  }};
}
Step addIndex() {
  return {[](int16_t& h) { return btAddInx(h, 16, 4, 0); }};
}
Step reopen() {
  return {[](int16_t& h) {
            if (btClose(h) != 1) return int16_t{-1};
            h = btOpen(kCrashBase);
            return static_cast<int16_t>(h > 0 ? 1 : -1);
          },
          true};
}
Step close() {
  return {[](int16_t& h) { return btClose(h); }, true};
}

struct Named {
  const char* name;
  Sequence (*make)();
};

// The import: lines committed power-safe at every repaint, files growing.
Sequence importRun() {
  Sequence s = {mode(kDurabilityPowerSafe)};
  for (int i = 0; i < 8; ++i) {
    s.push_back(adds(30));
    s.push_back(commit());
  }
  s.push_back(close());
  return s;
}

// The import as it used to run: its lines process-safe, power-safe again for its last commit.
Sequence importSwitchingBack() {
  Sequence s = {mode(kDurabilityPowerSafe), adds(5), commit(), mode(kDurabilityProcessSafe)};
  for (int i = 0; i < 4; ++i) {
    s.push_back(adds(30));
    s.push_back(commit());
  }
  s.push_back(adds(20));
  s.push_back(mode(kDurabilityPowerSafe));
  s.push_back(commit());
  s.push_back(adds(10));
  s.push_back(commit());
  s.push_back(close());
  return s;
}

// Switches between commits and within intervals, a new index, a checkpoint by a reopen.
Sequence modeSwitches() {
  return {mode(kDurabilityPowerSafe),
          adds(12),
          commit(),
          rewriteAndDelete(),
          commit(),
          mode(kDurabilityProcessSafe),
          adds(20),
          commit(),
          rewriteAndDelete(),
          commit(),
          mode(kDurabilityPowerSafe),
          adds(15),
          commit(),
          adds(5),
          mode(kDurabilityProcessSafe),
          adds(10),
          commit(),
          adds(5),
          mode(kDurabilityPowerSafe),
          adds(10),
          commit(),
          addIndex(),
          commit(),
          reopen(),
          mode(kDurabilityPowerSafe),
          adds(10),
          rewriteAndDelete(),
          commit(),
          close()};
}

const Named kSequences[] = {
    {"import", importRun},
    {"import switching back", importSwitchingBack},
    {"mode switches", modeSwitches},
};

void PrintTo(const Named& n, std::ostream* out) { *out << n.name; }

// Whether a cut now may be checked: power-safe, with what came before secured.
bool promisesNow(int16_t h) {
  if (h <= 0 || !engine().fsys[h - 1].inUse) return false;
  const Journal& j = engine().fsys[h - 1].journal;
  return j.powerSafe && !j.earlierCommitsUnsynced;
}

class PowerCutSequences : public EngineTest, public ::testing::WithParamInterface<Named> {
 protected:
  void SetUp() override {
    createCrashDatabase();
    int16_t h = btOpen(kCrashBase);
    for (int i = 0; i < 14; ++i) ASSERT_EQ(btAdd(h, crashRecord(1000 + i).bytes), 1);
    ASSERT_EQ(btClose(h), 1);
    before_ = takeSnapshot();
    sequence_ = GetParam().make();
    // The content after each commit, from a run without a cut.
    nextRecord = 0;
    h = btOpen(kCrashBase);
    contents_.push_back(contentOf(h));
    for (Step& step : sequence_) {
      ASSERT_EQ(step.run(h), 1);
      if (step.commit && h > 0 && engine().fsys[h - 1].inUse) contents_.push_back(contentOf(h));
    }
    contents_.push_back(contents_.back());  // the close commits nothing new
  }

  struct Cut {
    bool happened = false;
    bool checkable = false;
    int returned = 0;  // commits that returned before it
    std::vector<IoEvent> log;
  };

  // Runs the sequence until the machine is lost after `changes` changes.
  Cut runUntil(int64_t changes) {
    restoreSnapshot(before_);
    dropEngineState();
    nextRecord = 0;
    int16_t h = btOpen(kCrashBase);
    IoSeam& seam = engine().seam;
    seam.logging = seam.keepBytes = true;
    seam.freezeAfter = seam.changes + changes;
    Cut cut;
    for (Step& step : sequence_) {
      const bool promisedBefore = promisesNow(h);
      const int16_t result = step.run(h);
      if (ioFrozen()) {
        cut.happened = true;
        cut.checkable = promisedBefore || promisesNow(h);
        break;
      }
      EXPECT_EQ(result, 1);
      if (step.commit) ++cut.returned;
    }
    cut.log = seam.log;
    dropEngineState();
    return cut;
  }

  // The power is cut again while the recovery of these files runs, after `changes` changes.
  void cutDuringRecovery(int returned, int64_t changes, std::mt19937& random,
                         const std::string& what) {
    const Snapshot onDisk = takeSnapshot();
    dropEngineState();
    IoSeam& seam = engine().seam;
    seam.logging = seam.keepBytes = true;
    seam.freezeAfter = changes;
    int16_t h = btOpen(kCrashBase);
    if (h > 0 && !ioFrozen()) btClose(h);
    const std::vector<IoEvent> log = seam.log;
    dropEngineState();
    PowerCutModel again(onDisk);
    again.apply(log);
    again.cutAtRandom(random);
    expectLastCommitOrTheNext(contents_, returned, what + ", cut again during the recovery");
  }

  Snapshot before_;
  Sequence sequence_;
  std::vector<Content> contents_;
};

TEST_P(PowerCutSequences, NoCutLosesACommitThatReturned) {
  const char* env = std::getenv("VENRA_POWER_CUT_STATES");
  const int states = env != nullptr ? std::max(1, std::atoi(env)) : 3;
  std::mt19937 random(2112);
  int64_t tried = 0, unchecked = 0, n = 0;
  for (bool happened = true; happened && !HasFailure(); ++n) {
    Cut cut = runUntil(n);
    happened = cut.happened;
    if (!cut.checkable && happened) {
      ++unchecked;
      continue;
    }
    PowerCutModel model(before_);
    model.apply(cut.log);
    const std::string at = GetParam().name + std::string(", cut at change ") + std::to_string(n);
    model.cut([](const std::string&, size_t) { return size_t{0}; });
    expectLastCommitOrTheNext(contents_, cut.returned, at + ", files as last flushed");
    model.cut([](const std::string&, size_t writes) { return writes; });
    expectLastCommitOrTheNext(contents_, cut.returned, at + ", every write kept");
    tried += 2;
    for (int s = 0; s < states && !HasFailure(); ++s, ++tried) {
      model.cutAtRandom(random);
      if (s == 0 && n % 4 == 0) {
        cutDuringRecovery(cut.returned, random() % 12, random, at);
        ++tried;
        continue;
      }
      expectLastCommitOrTheNext(contents_, cut.returned,
                                at + ", random state " + std::to_string(s));
    }
  }
  std::printf("%s: %lld cut points (%lld while process-safe, not checked), %lld states tried\n",
              GetParam().name, static_cast<long long>(n), static_cast<long long>(unchecked),
              static_cast<long long>(tried));
}

INSTANTIATE_TEST_SUITE_P(Sequences, PowerCutSequences, ::testing::ValuesIn(kSequences),
                         NamedCase{});

}  // namespace
}  // namespace venra::engine::test
