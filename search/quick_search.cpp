#include "search/quick_search.h"

#include <algorithm>
#include <cstring>
#include <string>
#include <thread>

#include "engine/database_table.h"
#include "unitext/text_entry.h"

namespace venra::search {
namespace {

constexpr unsigned kMostThreads = 8;
constexpr std::size_t kStopCheckEvery = 2048;
constexpr int32_t kFetchAhead = 4;  // records fetched ahead of the one being folded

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

class MatchOrder {
 public:
  MatchOrder(const DataFileSnapshot& snapshot, const KeySpec& key) : snapshot_(snapshot), key_(key) {}
  bool operator()(const Match& a, const Match& b) const {
    if (a.rank != b.rank) return a.rank < b.rank;
    if (a.keyStart != b.keyStart) return a.keyStart < b.keyStart;
    const int order = std::strncmp(keyOf(a.number), keyOf(b.number), key_.length);
    if (order != 0) return order < 0;
    return a.number < b.number;
  }

 private:
  const char* keyOf(int32_t number) const {
    return reinterpret_cast<const char*>(snapshot_.record(number)->data() + key_.offset);
  }
  const DataFileSnapshot& snapshot_;
  const KeySpec& key_;
};

// The work of one thread: the records numbered first ... first + count - 1, or the listed ones.
// It keeps the numbers of all its matches and the first `limit` of them in order (a heap whose
// front is the last of them).
struct Slice {
  const int32_t* listed = nullptr;
  int32_t first = 0;
  int32_t count = 0;
  std::vector<int32_t> matched;
  std::vector<Match> best;
  bool stopped = false;
};

void scanSlice(const QuickSearch& search, const Query& query, const KeySpec& key,
               std::size_t limit, const std::atomic<bool>* stop, Slice& slice) {
  const DataFileSnapshot& snapshot = search.snapshot();
  const MatchOrder before(snapshot, key);
  std::string folded;
  folded.reserve(sizeof(app::AddressRecord) * 4);
  for (int32_t i = 0; i < slice.count; ++i) {
    if (stop != nullptr && i % kStopCheckEvery == 0 && stop->load(std::memory_order_relaxed)) {
      slice.stopped = true;
      return;
    }
    const int32_t number = slice.listed != nullptr ? slice.listed[i] : slice.first + i;
    // The matches of a narrowed search lie scattered; a full scan's the processor foresees.
    if (slice.listed != nullptr && i + kFetchAhead < slice.count)
      snapshot.prefetch(slice.listed[i + kFetchAhead]);
    const std::optional<RecordBytes> record = snapshot.address(number);
    if (!record) continue;
    const unitext::AddressText* unicode = search.unicode().textOf(number);
    const int rank = matchRank(unicode != nullptr ? foldRecord(recordTexts(*record, unicode), folded)
                                                  : foldStoredRecord(*record, folded),
                               query);
    if (rank == kNoMatch) continue;
    slice.matched.push_back(number);
    if (limit == 0) continue;
    const Match match{keyStartOf(*record, key), number, rank};
    if (slice.best.size() < limit) {
      slice.best.push_back(match);
      std::push_heap(slice.best.begin(), slice.best.end(), before);
    } else if (before(match, slice.best.front())) {
      std::pop_heap(slice.best.begin(), slice.best.end(), before);
      slice.best.back() = match;
      std::push_heap(slice.best.begin(), slice.best.end(), before);
    }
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
      DataFileSnapshot::open(engine::dataFileName(app::kDatabaseName));
  if (!snapshot) return std::nullopt;
  UnicodeTexts unicode =
      UnicodeTexts::read(engine::dataFileName(unitext::kTextStoreName), *snapshot);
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
      workers.emplace_back([&, p] { scanSlice(*this, query, key, limit, stop, slices[p]); });
    scanSlice(*this, query, key, limit, stop, slices[0]);
  }

  std::size_t matched = 0;
  std::vector<Match> best;
  for (Slice& slice : slices) {
    if (slice.stopped) {
      outcome.stopped = true;
      return outcome;
    }
    matched += slice.matched.size();
    best.insert(best.end(), slice.best.begin(), slice.best.end());
  }
  // Slices are in record order, and so is the list kept for narrowing.
  std::vector<int32_t> all;
  all.reserve(matched);
  for (Slice& slice : slices) {
    all.insert(all.end(), slice.matched.begin(), slice.matched.end());
    std::vector<int32_t>().swap(slice.matched);
  }
  lastQuery_ = query;
  lastMatches_ = std::move(all);

  std::sort(best.begin(), best.end(), MatchOrder(snapshot_, key));
  outcome.total = static_cast<uint32_t>(matched);
  const std::size_t shown = std::min(limit, best.size());
  outcome.first.reserve(shown);
  for (std::size_t i = 0; i < shown; ++i) outcome.first.push_back({best[i].number, best[i].rank});
  return outcome;
}

}  // namespace venra::search
