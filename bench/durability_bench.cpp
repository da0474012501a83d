// What crash safety costs: the synced phases of the address-book workload (1: add N, sync after
// each; 6: N/10 rewrites, sync each; 7: N/2 deletes, sync each) on our engine without journal,
// with the journal against killed processes and in power-safe mode, and on SQLite with
// synchronous=OFF and FULL. Prints seconds per phase and the engine's fsyncs per sync.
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

struct Figures {
  double seconds[3] = {};
  double fsyncsPerSync = 0;
  bool ok = true;
};

double now() {
  return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

Figures run(const Config& config, int n, uint32_t seed) {
  Figures f;
  auto store = config.engine
                   ? makeEngineStore()
                   : makeSqliteStore(config.mode == 1 ? SqliteMode::Full : SqliteMode::Default);
  if (!store->create("durability")) return Figures{{}, 0, false};
  // The engine store's database is the only one open: handle 1.
  if (config.engine && btDurability(1, static_cast<int16_t>(config.mode)) != 1) f.ok = false;
  int64_t syncsBefore = venra::engine::engine().seam.syncs;
  int64_t commits = 0;
  RecordGenerator records(seed);
  RecordGenerator picks(seed + 2);
  std::vector<std::string> names;
  double start = now();
  for (int i = 0; i < n && f.ok; ++i) {
    Record record = records.next();
    names.push_back(keyText(record, kNameKeyOffset, kNameKeyLength));
    f.ok = store->add(record) && store->sync();
    ++commits;
  }
  f.seconds[0] = now() - start;
  start = now();
  for (int i = 0; i < n / 10 && f.ok; ++i) {
    f.ok = store->rewriteMatchcode(names[picks.below(n)], "NEU" + std::to_string(i % 50)) &&
           store->sync();
    ++commits;
  }
  f.seconds[1] = now() - start;
  start = now();
  for (int i = 0; i < n / 2 && f.ok; ++i) {
    size_t at = picks.below(static_cast<uint32_t>(names.size()));
    std::swap(names[at], names.back());
    f.ok = store->removeByName(names.back()) && store->sync();
    names.pop_back();
    ++commits;
  }
  f.seconds[2] = now() - start;
  f.fsyncsPerSync = static_cast<double>(venra::engine::engine().seam.syncs - syncsBefore) / commits;
  store->close();
  return f;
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
  std::printf("%-32s %12s %12s %12s %14s\n", "store", "phase 1 s", "phase 6 s", "phase 7 s",
              "fsyncs/sync");
  bool ok = true;
  double base[3] = {};
  for (const Config& c : configs) {
    Figures f = run(c, n, seed);
    ok = ok && f.ok;
    if (c.engine && c.mode == -1) std::copy(std::begin(f.seconds), std::end(f.seconds), base);
    std::printf("%-32s %12.3f %12.3f %12.3f %14s%s\n", c.title, f.seconds[0], f.seconds[1],
                f.seconds[2], c.engine ? std::to_string(f.fsyncsPerSync).substr(0, 5).c_str() : "-",
                f.ok ? "" : "  (failed)");
    if (c.engine && c.mode == 0) {
      std::printf("%-32s %11.0f%% %11.0f%% %11.0f%%\n", "  journal cost over no journal",
                  100 * (f.seconds[0] / base[0] - 1), 100 * (f.seconds[1] / base[1] - 1),
                  100 * (f.seconds[2] / base[2] - 1));
    }
  }
  if (args->temporary) std::filesystem::remove_all(dir);
  return ok ? 0 : 1;
}
