// Kills a process that runs synced adds, rewrites and deletes at random moments, many times
// over; every next open must succeed, hold every change whose sync returned, and pass the
// integrity checker. VENRA_KILL_TRIALS sets the number of kills (default 40).
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <map>
#include <random>
#include <string>
#include <vector>

#include "engine/bt_durability.h"
#include "engine/tests/crash_support.h"

namespace venra::engine::test {
namespace {

using Model = std::map<std::string, std::string>;  // name -> record bytes

// A fixed scrambling of the operation number. It keeps no state, so parent and child get the same
// value for the same i without exchanging anything.
uint64_t mix(uint64_t x) {
  x += 0x9E3779B97F4A7C15ull;
  x = (x ^ (x >> 30)) * 0xBF58476D1CE4E5B9ull;
  x = (x ^ (x >> 27)) * 0x94D049BB133111EBull;
  return x ^ (x >> 31);
}

enum class OpKind { Add, Rewrite, Delete };
struct Op {
  OpKind kind;
  std::string name;    // of the record rewritten or deleted
  CrashRecord record;  // the new record of an add or rewrite
};

// Operation i on a database that holds the model: half adds, the rest rewrites and deletes.
Op planOp(const Model& model, uint64_t i) {
  // The plan depends on nothing but the model and i, which lets the parent rebuild what the child
  // did. Of the last digit of r, 0 to 4 add, 5 to 7 rewrite and 8 or 9 delete; an empty model
  // leaves only the add.
  uint64_t r = mix(i);
  Op op{OpKind::Add, "", crashRecord(static_cast<int>(i))};
  if (model.empty() || r % 10 < 5) return op;
  auto it = model.begin();
  std::advance(it, static_cast<long>((r >> 8) % model.size()));
  op.name = it->first;
  op.kind = r % 10 < 8 ? OpKind::Rewrite : OpKind::Delete;
  // The stored bytes are the starting point, so name and payload stay and just the group and
  // variant keys change. Each new text is three characters plus terminator and fills its 4-byte
  // field exactly.
  std::memcpy(op.record.bytes, it->second.data(), kCrashRecordSize);
  std::snprintf(op.record.bytes + 8, 4, "g%02d", static_cast<int>((r >> 20) % 7));
  std::snprintf(op.record.bytes + 12, 4, "v%02d", static_cast<int>(i % 100));
  return op;
}

void applyToModel(Model& model, const Op& op) {
  std::string bytes(op.record.bytes, kCrashRecordSize);
  if (op.kind == OpKind::Delete) {
    model.erase(op.name);
  } else {
    model[std::string(op.record.bytes, strnlen(op.record.bytes, 8))] = bytes;
  }
}

// True means that the change and its sync both succeeded. A rewrite or delete acts on the record
// read just before it, and that read goes into a separate buffer so the new bytes in r survive.
bool applyToEngine(int16_t h, const Op& op) {
  CrashRecord r = op.record;
  if (op.kind == OpKind::Add) return btAdd(h, r.bytes) == 1 && btSync(h) == 1;
  CrashRecord found = op.record;
  if (btSelect(h, 0) < 0 || btRead(h, found.bytes) != 1) return false;
  bool done = op.kind == OpKind::Rewrite ? btWrite(h, r.bytes) == 1 : btDelete(h) == 1;
  return done && btSync(h) == 1;
}

Model replay(uint64_t ops) {
  Model model;
  for (uint64_t i = 0; i < ops; ++i) applyToModel(model, planOp(model, i));
  return model;
}

// The child: runs operations until it is killed, writing the number of each synced one to log.
[[noreturn]] void runUntilKilled(int log, bool powerSafe) {
  // The fork copied the parent's engine state, which is dropped before the database is opened
  // here.
  dropEngineState();
  int16_t h = btOpen(kCrashBase);
  // _exit leaves without running the exit handlers or flushing the stdio buffers inherited from
  // the parent. The codes 2, 3 and 4 tell the parent which step failed.
  if (h <= 0) _exit(2);
  if (powerSafe) btDurability(h, 1);
  Model model;
  // Numbers below 1000000 have at most six digits, so the names "k000000" to "k999999" fit their
  // field uncut and stay distinct.
  for (uint64_t i = 0; i < 1000000; ++i) {
    Op op = planOp(model, i);
    if (!applyToEngine(h, op)) _exit(3);
    applyToModel(model, op);
    // Logged after the sync, never before: a number in the log proves a synced change, and a kill
    // between the two leaves at most one change unlogged.
    if (::write(log, &i, sizeof i) != sizeof i) _exit(4);
  }
  _exit(0);
}

// The map is ordered by name, as are the records of contentOf, so the two lists can be compared
// directly.
std::vector<std::string> recordsOf(const Model& model) {
  std::vector<std::string> records;
  for (const auto& [name, bytes] : model) records.push_back(bytes);
  return records;
}

using KillAtRandom = EngineTest;

TEST_F(KillAtRandom, NoKillLocksTheUserOutOrLosesASyncedChange) {
  const char* env = std::getenv("VENRA_KILL_TRIALS");
  const int trials = env != nullptr ? std::atoi(env) : 40;
  // The fixed seed repeats the waits of 1 to just under 61 ms, but where the kill lands still
  // depends on scheduling.
  std::mt19937 random(20261220);
  int unopenable = 0, lost = 0, broken = 0;
  uint64_t syncedOps = 0;
  for (int trial = 0; trial < trials; ++trial) {
    for (const std::string& name : crashFileNames()) std::filesystem::remove(name);
    dropEngineState();
    createCrashDatabase();
    // The log is opened for appending, so entries of the previous trial would count as synced
    // operations of this one.
    std::filesystem::remove("ops.log");
    int log = ::open("ops.log", O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0644);
    ASSERT_GE(log, 0);
    pid_t child = ::fork();
    ASSERT_GE(child, 0);
    // Every fourth trial, starting with number 3, runs in power-safe mode.
    if (child == 0) runUntilKilled(log, trial % 4 == 3);
    ::close(log);
    ::usleep(1000 + random() % 60000);
    ::kill(child, SIGKILL);
    int status = 0;
    ::waitpid(child, &status, 0);
    ASSERT_TRUE(WIFSIGNALED(status)) << "the child ended by itself: " << WEXITSTATUS(status);

    uint64_t logged = fileBytes("ops.log").size() / sizeof(uint64_t);
    syncedOps += logged;
    std::vector<std::string> expected = recordsOf(replay(logged));
    // The operation under way at the kill may be complete on disk though not logged. With 12
    // logged, the state after 12 or 13 operations is right; anything else counts as lost.
    std::vector<std::string> oneMore = recordsOf(replay(logged + 1));
    dropEngineState();
    int16_t h = btOpen(kCrashBase);
    if (h <= 0) {
      ++unopenable;
      ADD_FAILURE() << "trial " << trial << ": " << btErrorText();
      continue;
    }
    std::string problems = lioCheckIntegrity(h);
    if (!problems.empty()) {
      ++broken;
      ADD_FAILURE() << "trial " << trial << ": " << problems;
    }
    std::vector<std::string> held = contentOf(h).records;
    if (held != expected && held != oneMore) {
      ++lost;
      ADD_FAILURE() << "trial " << trial << ": " << held.size() << " records, expected "
                    << expected.size() << " after " << logged << " synced operations";
    }
    btClose(h);
  }
  std::printf("kill trials %d, synced operations %llu, unopenable %d, lost %d, damaged %d\n",
              trials, static_cast<unsigned long long>(syncedOps), unopenable, lost, broken);
}

}  // namespace
}  // namespace venra::engine::test
