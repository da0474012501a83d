// What crash safety costs: the synced phases of the address-book workload (1: add N, sync after
// each; 6: N/10 rewrites, sync each; 7: N/2 deletes, sync each) on our engine without journal,
// with the journal against killed processes and in power-safe mode, and on SQLite with
// synchronous=OFF and FULL. Prints seconds per phase and the engine's fsyncs per commit, each
// phase's and over all three with the close (its checkpoint) included. Each phase starts with a
// marker that strace shows (bench/count_syncs.sh), so that SQLite's syncs can be told apart.
// Usage: bench_durability [N] [seed] [directory]
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "bench/bench_args.h"
#include "bench/stores.h"
#include "engine/bt.h"
#include "engine/bt_durability.h"
#include "engine/engine_state.h"

namespace venra::bench {
namespace {

struct Config {
  const char* title;
  bool engine;
  int mode;  // engine: btDurability mode; SQLite: 1 synchronous=FULL
};

constexpr int kPhases = 3;
constexpr const char* kPhaseNames[kPhases] = {"1", "6", "7"};

struct Figures {
  double seconds[kPhases] = {};
  int64_t commits[kPhases] = {};
  int64_t syncs[kPhases] = {};  // the engine's; the close's counts with the last phase
  bool ok = true;
};

double now() {
  return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

// A marker in the system calls that strace shows: a look-up of a path that names the store and
// the phase ("end" after the close); it touches nothing.
void markPhase(const char* store, const char* phase) {
  std::string path = std::string("/venra-bench-phase/") + store + "/" + phase;
  (void)::access(path.c_str(), F_OK);
}

int64_t engineSyncs() { return venra::engine::engine().seam.syncs; }

Figures run(const Config& config, int n, uint32_t seed) {
  Figures f;
  auto store = config.engine
                   ? makeEngineStore()
                   : makeSqliteStore(config.mode == 1 ? SqliteMode::Full : SqliteMode::Default);
  if (!store->create("durability")) {
    f.ok = false;
    return f;
  }
  // The engine store's database is the only one open: handle 1.
  if (config.engine && btDurability(1, static_cast<int16_t>(config.mode)) != 1) f.ok = false;
  RecordGenerator records(seed);
  RecordGenerator picks(seed + 2);
  std::vector<std::string> names;
  double start = 0;
  int64_t syncsBefore = 0;
  auto begin = [&](int phase) {
    markPhase(config.title, kPhaseNames[phase]);
    syncsBefore = engineSyncs();
    start = now();
  };
  auto end = [&](int phase) {
    f.seconds[phase] = now() - start;
    f.syncs[phase] = engineSyncs() - syncsBefore;
  };
  begin(0);
  for (int i = 0; i < n && f.ok; ++i) {
    Record record = records.next();
    names.push_back(keyText(record, kNameKeyOffset, kNameKeyLength));
    f.ok = store->add(record) && store->sync();
    ++f.commits[0];
  }
  end(0);
  begin(1);
  for (int i = 0; i < n / 10 && f.ok; ++i) {
    f.ok = store->rewriteMatchcode(names[picks.below(n)], "NEU" + std::to_string(i % 50)) &&
           store->sync();
    ++f.commits[1];
  }
  end(1);
  begin(2);
  for (int i = 0; i < n / 2 && f.ok; ++i) {
    size_t at = picks.below(static_cast<uint32_t>(names.size()));
    std::swap(names[at], names.back());
    f.ok = store->removeByName(names.back()) && store->sync();
    names.pop_back();
    ++f.commits[2];
  }
  end(2);
  const int64_t beforeClose = engineSyncs();
  store->close();
  f.syncs[2] += engineSyncs() - beforeClose;
  markPhase(config.title, "end");
  return f;
}

std::string perCommit(int64_t syncs, int64_t commits) {
  char text[32];
  std::snprintf(text, sizeof text, "%.3f", commits > 0 ? static_cast<double>(syncs) / commits : 0);
  return text;
}

}  // namespace
}  // namespace venra::bench

int main(int argc, char** argv) {
  using namespace venra::bench;
  std::optional<BenchArgs> args = parseBenchArgs(argc, argv, 2000, 1000000);
  if (!args) return 2;
  const int n = args->n;
  const uint32_t seed = args->seed;
  const std::filesystem::path& dir = args->dir;

  const Config configs[] = {
      {"ours, no journal", true, -1},          {"ours, journal (killed process)", true, 0},
      {"ours, journal (power loss)", true, 1}, {"SQLite synchronous=OFF", false, 0},
      {"SQLite synchronous=FULL", false, 1},
  };
  std::printf("N = %d, seed %u, files in %s\n", n, seed, dir.c_str());
  std::printf("%-32s %10s %10s %10s   %-29s\n", "", "seconds", "", "", "fsyncs per commit (ours)");
  std::printf("%-32s %10s %10s %10s %7s %7s %7s %7s\n", "store", "phase 1", "phase 6", "phase 7",
              "1", "6", "7+close", "all");
  bool ok = true;
  double base[kPhases] = {};
  for (const Config& c : configs) {
    Figures f = run(c, n, seed);
    ok = ok && f.ok;
    if (c.engine && c.mode == -1) std::copy(std::begin(f.seconds), std::end(f.seconds), base);
    std::string counts[kPhases + 1];
    int64_t allSyncs = 0, allCommits = 0;
    for (int p = 0; p < kPhases; ++p) {
      counts[p] = c.engine ? perCommit(f.syncs[p], f.commits[p]) : "-";
      allSyncs += f.syncs[p];
      allCommits += f.commits[p];
    }
    counts[kPhases] = c.engine ? perCommit(allSyncs, allCommits) : "-";
    std::printf("%-32s %10.3f %10.3f %10.3f %7s %7s %7s %7s%s\n", c.title, f.seconds[0],
                f.seconds[1], f.seconds[2], counts[0].c_str(), counts[1].c_str(), counts[2].c_str(),
                counts[3].c_str(), f.ok ? "" : "  (failed)");
    if (c.engine && c.mode == 0) {
      std::printf("%-32s %9.0f%% %9.0f%% %9.0f%%\n", "  journal cost over no journal",
                  100 * (f.seconds[0] / base[0] - 1), 100 * (f.seconds[1] / base[1] - 1),
                  100 * (f.seconds[2] / base[2] - 1));
    }
  }
  if (args->temporary) std::filesystem::remove_all(dir);
  return ok ? 0 : 1;
}
