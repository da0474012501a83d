// bench_search: the quick search as the user meets it, from a keystroke to the first 200 hits
// ready to show (the search, then the rows' texts and where each hit was found), over data files
// of 100 000 and 1 000 000 addresses, beside its floors (p95 30 ms and 200 ms); and the memory
// the search takes beyond the mapped data file.
//
//   bench_search [--dir D] [--threads T] [--rounds R] [N ...]
//     D        where the databases are made (and kept, to be used again): default /tmp
//     T        threads of one search (0: as many as the machine has, at most 8)
//     R        how often the whole typing is repeated (default 3)
//     N        sizes (default 100000 1000000)
//
// The typing: a few dozen texts, each typed key by key from its first letter, as a user types
// names, towns, streets, phone digits, e-mail addresses and words of a note; each keystroke is
// one search (narrowed from the one before it, as in the window).
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "app/address_record.h"
#include "bench/process_measures.h"
#include "bench/record_generator.h"
#include "engine/bt.h"
#include "platform/cp1252_code.h"
#include "search/data_file_snapshot.h"
#include "search/quick_search.h"
#include "search/record_match.h"
#include "search/record_texts.h"
#include "search/unicode_texts.h"
#include "unitext/text_entry.h"

namespace venra::bench {
namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;
using search::QuickSearch;

constexpr std::size_t kShown = 200;

// The free fields a real address book fills: two phone numbers and an e-mail address.
void fillFreeFields(Record& record, RecordGenerator& generator) {
  const auto freeField = [](int k) {
    return static_cast<int>(offsetof(app::AddressRecord, freeFields) + k * kTextField);
  };
  std::string phone = "0" + std::to_string(30 + generator.below(900)) + " / " +
                      std::to_string(100000 + generator.below(900000));
  setText(record, freeField(0), kTextField, phone);
  if (generator.below(2) == 0)
    setText(record, freeField(1), kTextField,
            "0171 " + std::to_string(1000000 + generator.below(9000000)));
  std::string first = keyText(record, kFirstNameOffset, kTextField);
  std::string last = keyText(record, kLastNameOffset, kTextField);
  std::string mail = first + "." + last + "@example.de";
  for (char& c : mail) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  setText(record, freeField(3), kTextField, mail);
}

// Makes (or finds, from an earlier run) the database of n addresses in its own folder.
fs::path database(const fs::path& dir, int n) {
  const fs::path folder = dir / ("venra-search-bench-" + std::to_string(n));
  if (fs::exists(folder / "complete")) return folder;
  fs::remove_all(folder);
  fs::create_directories(folder);
  const fs::path before = fs::current_path();
  fs::current_path(folder);
  std::printf("making %d addresses in %s ...\n", n, folder.c_str());
  std::fflush(stdout);
  app::createAddressDatabase();
  const int16_t handle = btOpen(app::kDatabaseName);
  RecordGenerator generator(25);
  for (int i = 0; i < n; ++i) {
    Record record = generator.next();
    fillFreeFields(record, generator);
    if (btAdd(handle, record.data()) != 1) {
      std::fprintf(stderr, "add failed: %s\n", btErrorText());
      std::exit(1);
    }
  }
  btSync(handle);
  btClose(handle);
  std::ofstream(folder / "complete") << n << "\n";
  fs::current_path(before);
  return folder;
}

// What a user types: each text from its first key on.
std::vector<std::string> typedTexts() {
  std::vector<std::string> texts = {
      "müller",   "mueller berlin", "schmidt köln", "hauptstraße 1", "lindenallee",
      "030 / 12",  "0171 5",         "anna.sch",     "@example",      "eintrag 12345",
      "kunde",    "stumpf",         "weiß",         "oeztuerk",      "z",
      "hamburg",  "10",             "jürgen",       "ber",           "dorf"};
  RecordGenerator generator(7);
  for (int i = 0; i < 10; ++i) {
    std::string utf8;  // the generator's texts are stored bytes, Windows-1252
    for (char c : generator.namePrefix())
      platform::appendUtf8(utf8, platform::cp1252ToUnicode(static_cast<unsigned char>(c)));
    texts.push_back(utf8);
  }
  for (int i = 0; i < 10; ++i) texts.push_back(std::to_string(100000 + generator.below(900000)));
  return texts;
}

struct Resident {
  long anonKiB = 0, fileKiB = 0, peakKiB = 0;
};
Resident resident() {
  return {statusKib("RssAnon"), statusKib("RssFile"), statusKib("VmHWM")};
}

double percentile(std::vector<double> values, double p) {
  if (values.empty()) return 0;
  std::sort(values.begin(), values.end());
  const std::size_t at = std::min(values.size() - 1, static_cast<std::size_t>(p * values.size()));
  return values[at];
}

// One keystroke: the search, then what the window shows of each hit.
double keystroke(QuickSearch& quick, const std::string& typed, std::size_t& rowsMade) {
  const Clock::time_point start = Clock::now();
  const search::SearchOutcome outcome = quick.run(typed, app::kNameKeyIndex, kShown);
  const search::Query query = search::parseQuery(typed);
  std::string folded;
  for (const search::SearchHit& hit : outcome.first) {
    const std::optional<search::RecordTexts> texts = quick.texts(hit.number);
    rowsMade += search::matchedField(search::foldRecord(*texts, folded), query) >= 0 ? 1 : 0;
  }
  return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

void run(const fs::path& dir, int n, unsigned threads, int rounds, double floorMs) {
  const fs::path folder = database(dir, n);
  const Resident before = resident();
  std::optional<search::DataFileSnapshot> snapshot =
      search::DataFileSnapshot::open((folder / (std::string(app::kDatabaseName) + ".dt")).string());
  if (!snapshot || !snapshot->valid()) {
    std::fprintf(stderr, "cannot read the data file in %s\n", folder.c_str());
    std::exit(1);
  }
  search::UnicodeTexts unicode = search::UnicodeTexts::read(
      (folder / (std::string(unitext::kTextStoreName) + ".dt")).string(), *snapshot);
  QuickSearch quick(std::move(*snapshot), std::move(unicode), threads);
  std::vector<double> all, firstKeys;
  std::size_t rowsMade = 0;
  long anonMost = 0;
  for (int round = 0; round < rounds; ++round) {
    for (const std::string& text : typedTexts()) {
      for (std::size_t length = 1; length <= text.size(); ++length) {
        // Keys, not bytes: a UTF-8 character is one keystroke.
        if (length < text.size() && (static_cast<unsigned char>(text[length]) & 0xC0) == 0x80)
          continue;
        const double ms = keystroke(quick, text.substr(0, length), rowsMade);
        all.push_back(ms);
        if (length == 1) firstKeys.push_back(ms);
        anonMost = std::max(anonMost, statusKib("RssAnon"));
      }
    }
  }
  const Resident after = resident();
  std::printf("%9d addresses, %u threads: %zu keystrokes  median %.1f ms  p95 %.1f ms  max %.1f ms"
              "  (first keys: median %.1f, p95 %.1f)   floor p95 %.0f ms: %s\n",
              n, threads, all.size(), percentile(all, 0.5), percentile(all, 0.95),
              percentile(all, 1.0), percentile(firstKeys, 0.5), percentile(firstKeys, 0.95),
              floorMs, percentile(all, 0.95) <= floorMs ? "within" : "OVER");
  std::printf("%9s memory beyond the start: anonymous %.1f MiB at most (floor 64 MiB), mapped "
              "data file %.1f MiB (page cache), peak resident %.1f MiB\n",
              "", (anonMost - before.anonKiB) / 1024.0, (after.fileKiB - before.fileKiB) / 1024.0,
              after.peakKiB / 1024.0);
  std::fflush(stdout);
}

}  // namespace
}  // namespace venra::bench

int main(int argc, char** argv) {
  std::filesystem::path dir = "/tmp";
  unsigned threads = 0;
  int rounds = 3;
  std::vector<int> sizes;
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    if (arg == "--dir" && i + 1 < argc) {
      dir = argv[++i];
    } else if (arg == "--threads" && i + 1 < argc) {
      threads = static_cast<unsigned>(std::atoi(argv[++i]));
    } else if (arg == "--rounds" && i + 1 < argc) {
      rounds = std::max(1, std::atoi(argv[++i]));
    } else {
      sizes.push_back(std::atoi(arg.c_str()));
    }
  }
  if (sizes.empty()) sizes = {100000, 1000000};
  if (threads == 0) threads = std::clamp(std::thread::hardware_concurrency(), 1u, 8u);
  for (int n : sizes) venra::bench::run(dir, n, threads, rounds, n <= 100000 ? 30.0 : 200.0);
  return 0;
}
