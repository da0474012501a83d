// Runs the address-book workload on our engine and on SQLite and prints, per phase, both times
// and their ratio. Usage: bench_store [N] [seed] [directory]
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "bench/bench_args.h"
#include "bench/stores.h"

namespace venra::bench {
namespace {

constexpr int kPhaseCount = 7;
constexpr int kPrefixSearches = 10000;
constexpr int kStepsPerSearch = 49;

struct Phase {
  const char* title;
  double seconds = 0;
  int64_t check = 0;  // a count both stores must agree on
};

struct RunResult {
  Phase phases[kPhaseCount] = {
      {"1 add N, sync after each"},  {"2 add N, one sync"},
      {"3 N exact reads by name"},   {"4 10000 prefix searches + 49 steps"},
      {"5 full walk in name order"}, {"6 N/10 rewrites of matchcode, sync each"},
      {"7 N/2 deletes, sync each"}};
  uint64_t bytesAfterAdd = 0;
  bool ok = true;
};

double timed(const std::function<void()>& work) {
  auto start = std::chrono::steady_clock::now();
  work();
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

RunResult runWorkload(AddressStore& store, int n, uint32_t seed) {
  RunResult result;
  auto fail = [&](const char* what) {
    std::fprintf(stderr, "%s: %s failed\n", store.name(), what);
    result.ok = false;
  };
  auto& p = result.phases;

  RecordGenerator first(seed);
  if (!store.create("phase1")) fail("create");
  p[0].seconds = timed([&] {
    for (int i = 0; i < n && result.ok; ++i)
      if (!store.add(first.next()) || !store.sync()) fail("add");
  });
  store.close();

  RecordGenerator second(seed + 1);
  std::vector<std::string> names;
  if (!store.create("phase2")) fail("create");
  p[1].seconds = timed([&] {
    store.beginBatch();
    for (int i = 0; i < n && result.ok; ++i) {
      Record record = second.next();
      if (!store.add(record)) fail("add");
      names.push_back(keyText(record, kNameKeyOffset, kNameKeyLength));
    }
    if (!store.sync()) fail("sync");
  });
  result.bytesAfterAdd = store.fileBytes();
  if (!store.reopen()) fail("reopen");  // the later phases start as a new run of the program

  RecordGenerator picks(seed + 2);
  p[2].seconds = timed([&] {
    Record record;
    for (int i = 0; i < n; ++i) p[2].check += store.readByName(names[picks.below(n)], record);
  });
  p[3].seconds = timed([&] {
    for (int i = 0; i < kPrefixSearches; ++i)
      p[3].check += store.scanFrom(picks.namePrefix(), kStepsPerSearch);
  });
  p[4].seconds = timed([&] { p[4].check = store.walkAll(); });
  p[5].seconds = timed([&] {
    for (int i = 0; i < n / 10 && result.ok; ++i) {
      std::string matchcode = "NEU" + std::to_string(i % 50);
      if (!store.rewriteMatchcode(names[picks.below(n)], matchcode) || !store.sync())
        fail("rewrite");
    }
  });
  p[6].seconds = timed([&] {
    for (int i = 0; i < n / 2 && result.ok; ++i) {
      size_t at = picks.below(static_cast<uint32_t>(names.size()));
      std::swap(names[at], names.back());
      if (!store.removeByName(names.back()) || !store.sync()) fail("delete");
      names.pop_back();
    }
  });
  store.close();
  return result;
}

}  // namespace
}  // namespace venra::bench

int main(int argc, char** argv) {
  using namespace venra::bench;
  std::optional<BenchArgs> args = parseBenchArgs(argc, argv, 100000, 5000000);
  if (!args) return 2;
  const int n = args->n;
  const uint32_t seed = args->seed;
  const std::filesystem::path& dir = args->dir;

  auto ours = makeEngineStore();
  auto sqlite = makeSqliteStore();
  std::printf("N = %d, seed %u, files in %s\n", n, seed, dir.c_str());
  RunResult a = runWorkload(*ours, n, seed);
  RunResult b = runWorkload(*sqlite, n, seed);

  std::printf("%-42s %10s %10s %8s\n", "phase", "ours s", "SQLite s", "ratio");
  for (int i = 0; i < kPhaseCount; ++i) {
    const Phase& x = a.phases[i];
    const Phase& y = b.phases[i];
    std::printf("%-42s %10.3f %10.3f %8.2f%s\n", x.title, x.seconds, y.seconds,
                y.seconds > 0 ? x.seconds / y.seconds : 0.0,
                x.check == y.check ? "" : "  (results differ!)");
  }
  std::printf("files after phase 2: ours %llu bytes, SQLite %llu bytes\n",
              static_cast<unsigned long long>(a.bytesAfterAdd),
              static_cast<unsigned long long>(b.bytesAfterAdd));
  if (args->temporary) std::filesystem::remove_all(dir);
  return a.ok && b.ok ? 0 : 1;
}
