// Runs the address-book workload on our engine and on its peers (SQLite as configured by
// default, SQLite at its best for one process, LMDB) and prints, per phase, every store's time,
// the ratios of ours to each peer, and the resident memory. Each store runs in a process of its
// own, so that its memory is its own. Usage: bench_store [N] [seed] [directory]
#include <fcntl.h>
#include <sys/mman.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <functional>
#include <memory>
#include <new>
#include <string>
#include <string_view>
#include <vector>

#include "bench/bench_args.h"
#include "bench/process_measures.h"
#include "bench/stores.h"

namespace venra::bench {
namespace {

constexpr int kPhaseCount = 11;
constexpr int kPrefixSearches = 10000;
constexpr int kStepsPerSearch = 49;

constexpr const char* kPhaseTitles[kPhaseCount] = {
    "1 add N, sync after each",  "2 add N, one sync",
    "3 N exact reads by name",   "4 10000 prefix searches + 49 steps",
    "5 full walk in name order", "6 N/10 rewrites of matchcode, sync each",
    "7 N/2 deletes, sync each",  "8 close after phase 2",
    "9 open, warm, + 1 read",    "10 close after phase 7",
    "11 open, cold, + 1 read"};

struct Phase {
  double seconds = 0;
  uint64_t check = 0;   // checksum of what the phase gave back; all stores must agree
  int64_t anonKib = 0;  // resident anonymous memory at the end of the phase
  int64_t fileKib = 0;  // resident pages of mapped files at the end of the phase
};

// What one store's process hands back (in memory shared with the parent).
struct RunResult {
  Phase phases[kPhaseCount];
  uint64_t finalCheck = 0;  // every record in name order after the last phase (not timed)
  uint64_t bytesAfterAdd = 0;
  uint64_t coldBytes = 0;  // what the cold open of phase 11 brought into the page cache
  int64_t peakKib = 0;
  bool ok = false;
};

// A store that keeps nothing: what the workload itself (its names, its records) costs in memory.
class NoStore final : public AddressStore {
 public:
  const char* name() const override { return "workload alone"; }
  bool create(const std::string&) override { return true; }
  bool add(const Record&) override { return true; }
  bool sync() override { return true; }
  bool beginBatch() override { return true; }
  bool readByName(const std::string&, Record&) override { return true; }
  int scanFrom(const std::string&, int, Digest&) override { return 0; }
  int64_t walkAll(Digest&) override { return 0; }
  bool rewriteMatchcode(const std::string&, const std::string&) override { return true; }
  bool removeByName(const std::string&) override { return true; }
  void close() override {}
  bool reopen() override { return true; }
  uint64_t fileBytes() const override { return 0; }
};

double timed(const std::function<void()>& work) {
  const auto start = std::chrono::steady_clock::now();
  work();
  return secondsSince(start);
}

void noteMemory(Phase& phase) {
  phase.anonKib = statusKib("RssAnon");
  phase.fileKib = statusKib("RssFile");
}

// Writes out and drops from the page cache every file of the working directory, so that the
// next open reads what it needs from the disk, as after a reboot.
void dropCachedFiles() {
  std::error_code failed;
  for (const auto& entry : std::filesystem::directory_iterator(".", failed)) {
    if (!entry.is_regular_file(failed)) continue;
    int fd = ::open(entry.path().c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) continue;
    ::fdatasync(fd);
    ::posix_fadvise(fd, 0, 0, POSIX_FADV_DONTNEED);
    ::close(fd);
  }
}

// Bytes of the working directory's files that lie in the page cache (mincore on a map that
// touches nothing).
uint64_t cachedFileBytes() {
  uint64_t total = 0;
  const auto page = static_cast<uint64_t>(::sysconf(_SC_PAGESIZE));
  std::error_code failed;
  for (const auto& entry : std::filesystem::directory_iterator(".", failed)) {
    if (!entry.is_regular_file(failed)) continue;
    const uint64_t size = entry.file_size(failed);
    int fd = ::open(entry.path().c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0 || size == 0) {
      if (fd >= 0) ::close(fd);
      continue;
    }
    void* at = ::mmap(nullptr, size, PROT_READ, MAP_SHARED, fd, 0);
    if (at != MAP_FAILED) {
      std::vector<unsigned char> resident((size + page - 1) / page);
      if (::mincore(at, size, resident.data()) == 0) {
        for (unsigned char r : resident) total += (r & 1) != 0 ? page : 0;
      }
      ::munmap(at, size);
    }
    ::close(fd);
  }
  return total;
}

void runWorkload(AddressStore& store, int n, uint32_t seed, RunResult& result) {
  result.ok = true;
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
  p[0].check = static_cast<uint64_t>(result.ok);
  noteMemory(p[0]);
  store.close();

  RecordGenerator second(seed + 1);
  std::vector<std::string> names;
  names.reserve(static_cast<size_t>(n));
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
  p[1].check = static_cast<uint64_t>(result.ok);
  noteMemory(p[1]);
  result.bytesAfterAdd = store.fileBytes();
  // The later phases start as a new run of the program: the close, then the open and its first
  // read, are timed.
  Digest seen[kPhaseCount];
  p[7].seconds = timed([&] { store.close(); });
  noteMemory(p[7]);
  auto openAndRead = [&](Phase& phase, Digest& digest) {
    phase.seconds = timed([&] {
      Record record{};
      if (!store.reopen()) fail("reopen");
      bool found = result.ok && store.readByName(names.front(), record);
      digest.add(found ? std::span<const uint8_t>(record) : std::span<const uint8_t>());
    });
  };
  openAndRead(p[8], seen[8]);
  noteMemory(p[8]);

  RecordGenerator picks(seed + 2);
  p[2].seconds = timed([&] {
    Record record{};
    for (int i = 0; i < n; ++i) {
      bool found = store.readByName(names[picks.below(n)], record);
      seen[2].add(found ? std::span<const uint8_t>(record) : std::span<const uint8_t>());
    }
  });
  noteMemory(p[2]);
  p[3].seconds = timed([&] {
    for (int i = 0; i < kPrefixSearches; ++i)
      seen[3].add(store.scanFrom(picks.namePrefix(), kStepsPerSearch, seen[3]));
  });
  noteMemory(p[3]);
  p[4].seconds = timed([&] { seen[4].add(store.walkAll(seen[4])); });
  noteMemory(p[4]);
  p[5].seconds = timed([&] {
    for (int i = 0; i < n / 10 && result.ok; ++i) {
      std::string matchcode = "NEU" + std::to_string(i % 50);
      if (!store.rewriteMatchcode(names[picks.below(n)], matchcode) || !store.sync())
        fail("rewrite");
    }
  });
  noteMemory(p[5]);
  p[6].seconds = timed([&] {
    for (int i = 0; i < n / 2 && result.ok; ++i) {
      size_t at = picks.below(static_cast<uint32_t>(names.size()));
      std::swap(names[at], names.back());
      if (!store.removeByName(names.back()) || !store.sync()) fail("delete");
      names.pop_back();
    }
  });
  noteMemory(p[6]);
  p[9].seconds = timed([&] { store.close(); });
  noteMemory(p[9]);
  dropCachedFiles();
  const uint64_t cachedBefore = cachedFileBytes();
  openAndRead(p[10], seen[10]);
  noteMemory(p[10]);
  result.coldBytes = cachedFileBytes() - std::min(cachedBefore, cachedFileBytes());
  for (int i : {2, 3, 4, 8, 10}) p[i].check = seen[i].value();
  // The rewrites and deletes show in what is left: every record in name order.
  Digest left;
  left.add(store.walkAll(left));
  result.finalCheck = left.value();
  result.peakKib = statusKib("VmHWM");
  store.close();
}

// Runs the workload on the store in a child process; its result, or one with ok false.
RunResult runInChild(const std::function<std::unique_ptr<AddressStore>()>& make, int n,
                     uint32_t seed) {
  void* shared =
      mmap(nullptr, sizeof(RunResult), PROT_READ | PROT_WRITE, MAP_SHARED | MAP_ANONYMOUS, -1, 0);
  if (shared == MAP_FAILED) return RunResult{};
  auto* result = new (shared) RunResult();
  std::fflush(nullptr);
  pid_t child = fork();
  if (child == 0) {
    auto store = make();
    runWorkload(*store, n, seed, *result);
    store.reset();
    std::fflush(nullptr);
    _exit(0);
  }
  int status = 0;
  bool exited = child > 0 && waitpid(child, &status, 0) == child && WIFEXITED(status) &&
                WEXITSTATUS(status) == 0;
  RunResult copy = *result;
  munmap(shared, sizeof(RunResult));
  if (!exited) copy.ok = false;
  return copy;
}

double mib(int64_t kib) { return static_cast<double>(kib) / 1024.0; }

}  // namespace
}  // namespace venra::bench

int main(int argc, char** argv) {
  using namespace venra::bench;
  std::optional<BenchArgs> args = parseBenchArgs(argc, argv, 100000, 5000000);
  if (!args) return 2;
  const int n = args->n;
  const uint32_t seed = args->seed;

  struct Entry {
    const char* name;
    std::function<std::unique_ptr<AddressStore>()> make;
    RunResult result;
    bool ran = false;
  };
  std::vector<Entry> stores = {
      {"ours", [] { return makeEngineStore(); }, {}},
      {"SQLite", [] { return makeSqliteStore(SqliteMode::Default); }, {}},
      {"SQLite WAL", [] { return makeSqliteStore(SqliteMode::WalExclusive); }, {}},
      {"LMDB", [] { return makeLmdbStore(); }, {}},
      {"workload", [] { return std::unique_ptr<AddressStore>(new NoStore()); }, {}},
  };
  const size_t peers = stores.size() - 1;  // the last one is the memory baseline
  std::printf("N = %d, seed %u, files in %s\n", n, seed, args->dir.c_str());
  // VENRA_BENCH_ONLY=<name>[,<name>...] runs those stores alone (for a profile, or a quicker
  // comparison); the rest show 0.
  const char* only = std::getenv("VENRA_BENCH_ONLY");
  auto chosen = [only](std::string_view name) {
    if (only == nullptr) return true;
    for (std::string_view rest = only; !rest.empty();) {
      size_t comma = rest.find(',');
      if (rest.substr(0, comma) == name) return true;
      rest = comma == std::string_view::npos ? std::string_view() : rest.substr(comma + 1);
    }
    return false;
  };
  for (Entry& entry : stores) {
    if (!chosen(entry.name)) continue;
    entry.result = runInChild(entry.make, n, seed);
    entry.ran = true;
  }

  std::printf("\nseconds per phase, and ours / each peer (below 1: ours is faster)\n");
  std::printf("%-42s", "phase");
  for (size_t s = 0; s < peers; ++s) std::printf(" %10s", stores[s].name);
  for (size_t s = 1; s < peers; ++s)
    std::printf(" %11s", (std::string("/") + stores[s].name).c_str());
  std::printf("\n");
  bool differ = false;
  for (int i = 0; i < kPhaseCount; ++i) {
    std::printf("%-42s", kPhaseTitles[i]);
    for (size_t s = 0; s < peers; ++s) std::printf(" %10.4f", stores[s].result.phases[i].seconds);
    const Phase& ours = stores[0].result.phases[i];
    bool same = true;
    for (size_t s = 1; s < peers; ++s) {
      const Phase& peer = stores[s].result.phases[i];
      std::printf(" %11.2f", peer.seconds > 0 ? ours.seconds / peer.seconds : 0.0);
      same = same && (!stores[s].ran || !stores[0].ran || peer.check == ours.check);
    }
    std::printf("%s\n", same ? "" : "  (results differ!)");
    differ = differ || !same;
  }
  bool sameEnd = true;
  for (size_t s = 1; s < peers; ++s)
    sameEnd = sameEnd && (!stores[s].ran || !stores[0].ran ||
                          stores[s].result.finalCheck == stores[0].result.finalCheck);
  std::printf("%-42s%s\n", "records left after phase 7",
              sameEnd ? " the same in every store" : "  (results differ!)");

  std::printf("\nresident memory at the end of each phase, MiB (anonymous + mapped files)\n");
  std::printf("%-42s", "phase");
  for (const Entry& entry : stores) std::printf(" %16s", entry.name);
  std::printf("\n");
  for (int i = 0; i < kPhaseCount; ++i) {
    std::printf("%-42s", kPhaseTitles[i]);
    for (const Entry& entry : stores) {
      const Phase& phase = entry.result.phases[i];
      std::printf(" %7.1f + %6.1f", mib(phase.anonKib), mib(phase.fileKib));
    }
    std::printf("\n");
  }
  std::printf("%-42s", "peak");
  for (const Entry& entry : stores) std::printf(" %16.1f", mib(entry.result.peakKib));
  std::printf("\n");

  std::printf("\nfiles after phase 2, bytes:");
  for (size_t s = 0; s < peers; ++s)
    std::printf(" %s %llu%s", stores[s].name,
                static_cast<unsigned long long>(stores[s].result.bytesAfterAdd),
                s + 1 < peers ? "," : "\n");
  std::printf("read from the disk by the cold open (phase 11), KiB:");
  for (size_t s = 0; s < peers; ++s)
    std::printf(" %s %llu%s", stores[s].name,
                static_cast<unsigned long long>(stores[s].result.coldBytes / 1024),
                s + 1 < peers ? "," : "\n");
  bool ok = !differ && sameEnd;
  for (const Entry& entry : stores) {
    if (!entry.ran) continue;  // left out by VENRA_BENCH_ONLY
    if (!entry.result.ok) std::printf("%s: the run failed\n", entry.name);
    ok = ok && entry.result.ok;
  }
  if (args->temporary) std::filesystem::remove_all(args->dir);
  return ok ? 0 : 1;
}
