#include "search/quick_search.h"

#include <algorithm>
#include <cstring>
#include <string>
#include <thread>

#include "unitext/text_entry.h"

namespace venra::search {
namespace {

constexpr unsigned kMostThreads = 8;
constexpr const char* kDataFileSuffix = ".dt";
constexpr std::size_t kStopCheckEvery = 2048;

// A match as it is sorted: rank, then the first bytes of the index key (big-endian, so that
// they compare as the key's bytes do), then the whole key, then the record number.
struct Match {
  uint64_t keyStart = 0;
  int32_t number = 0;
  int rank = 0;
};

uint64_t keyStartOf(RecordBytes record, const KeySpec& key) {
  uint64_t start = 0;
  for (int i = 0; i < 8; ++i) {
    const uint8_t byte = i < key.length ? record[key.offset + i] : 0;
    start = (start << 8) | byte;
  }
  return start;
}

// The work of one thread: the records numbered first ... last, or the listed numbers.
struct Slice {
  const int32_t* listed = nullptr;  // when set, the numbers to look at (count of them)
  int32_t first = 0;
  int32_t count = 0;
  std::vector<Match> matches;
  bool stopped = false;
};

void scanSlice(const QuickSearch& search, const Query& query, const KeySpec& key,
               const std::atomic<bool>* stop, Slice& slice) {
  const DataFileSnapshot& snapshot = search.snapshot();
  std::string folded;
  folded.reserve(sizeof(app::AddressRecord) * 2);
  for (int32_t i = 0; i < slice.count; ++i) {
    if (stop != nullptr && i % kStopCheckEvery == 0 && stop->load(std::memory_order_relaxed)) {
      slice.stopped = true;
      return;
    }
    const int32_t number = slice.listed != nullptr ? slice.listed[i] : slice.first + i;
    const std::optional<RecordBytes> record = snapshot.address(number);
    if (!record) continue;
    foldRecord(recordTexts(*record, search.unicode().textOf(number)), folded);
    const int rank = matchRank(folded, query);
    if (rank != kNoMatch) slice.matches.push_back({keyStartOf(*record, key), number, rank});
  }
}

}  // namespace

QuickSearch::QuickSearch(DataFileSnapshot snapshot, UnicodeTexts unicode, unsigned threads)
    : snapshot_(std::move(snapshot)),
      unicode_(std::move(unicode)),
      threads_(threads != 0 ? threads
                            : std::clamp(std::thread::hardware_concurrency(), 1u, kMostThreads)) {}

std::optional<QuickSearch> QuickSearch::ofWorkingDirectory() {
  std::optional<DataFileSnapshot> snapshot =
      DataFileSnapshot::open(std::string(app::kDatabaseName) + kDataFileSuffix);
  if (!snapshot) return std::nullopt;
  UnicodeTexts unicode =
      UnicodeTexts::read(std::string(unitext::kTextStoreName) + kDataFileSuffix, *snapshot);
  return QuickSearch(std::move(*snapshot), std::move(unicode));
}

std::optional<RecordTexts> QuickSearch::texts(int32_t number) const {
  const std::optional<RecordBytes> record = snapshot_.address(number);
  if (!record) return std::nullopt;
  return recordTexts(*record, unicode_.textOf(number));
}

SearchOutcome QuickSearch::run(std::string_view typed, int index, std::size_t limit,
                               const std::atomic<bool>* stop) {
  SearchOutcome outcome;
  const Query query = parseQuery(typed);
  if (query.words.empty() || index < 0 || index > 2) return outcome;
  const KeySpec& key = app::kAddressKeys[index];

  const bool narrowing = narrows(query, lastQuery_);
  const int32_t total = narrowing ? static_cast<int32_t>(lastMatches_.size())
                                  : std::max<int32_t>(0, snapshot_.lastRecord() - 1);
  const unsigned parts = std::max(1u, std::min<unsigned>(threads_, total / 1024 + 1));
  std::vector<Slice> slices(parts);
  for (unsigned p = 0; p < parts; ++p) {
    const int32_t begin = static_cast<int32_t>(int64_t{total} * p / parts);
    const int32_t end = static_cast<int32_t>(int64_t{total} * (p + 1) / parts);
    slices[p].count = end - begin;
    if (narrowing) {
      slices[p].listed = lastMatches_.data() + begin;
    } else {
      slices[p].first = 2 + begin;
    }
  }
  {
    std::vector<std::jthread> workers;
    for (unsigned p = 1; p < parts; ++p)
      workers.emplace_back([&, p] { scanSlice(*this, query, key, stop, slices[p]); });
    scanSlice(*this, query, key, stop, slices[0]);
  }

  std::vector<Match> matches;
  for (Slice& slice : slices) {
    if (slice.stopped) {
      outcome.stopped = true;
      return outcome;
    }
    matches.insert(matches.end(), slice.matches.begin(), slice.matches.end());
  }
  // Slices are in record order, and so is the list kept for narrowing.
  lastQuery_ = query;
  lastMatches_.resize(matches.size());
  for (std::size_t i = 0; i < matches.size(); ++i) lastMatches_[i] = matches[i].number;

  const auto before = [&](const Match& a, const Match& b) {
    if (a.rank != b.rank) return a.rank < b.rank;
    if (a.keyStart != b.keyStart) return a.keyStart < b.keyStart;
    const int order = std::strncmp(
        reinterpret_cast<const char*>(snapshot_.record(a.number)->data() + key.offset),
        reinterpret_cast<const char*>(snapshot_.record(b.number)->data() + key.offset), key.length);
    if (order != 0) return order < 0;
    return a.number < b.number;
  };
  const std::size_t shown = std::min(limit, matches.size());
  std::partial_sort(matches.begin(), matches.begin() + static_cast<std::ptrdiff_t>(shown),
                    matches.end(), before);
  outcome.total = static_cast<uint32_t>(matches.size());
  outcome.first.reserve(shown);
  for (std::size_t i = 0; i < shown; ++i)
    outcome.first.push_back({matches[i].number, matches[i].rank});
  return outcome;
}

}  // namespace venra::search
