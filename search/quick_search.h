#pragma once
// The quick search over a snapshot of the data file: every address whose texts match the typed
// words, ranked (record_match.h) and within a rank in the order of the chosen index; the first
// `limit` of them and the count of all. The records are looked at by several threads at once.
// A search for the typed text lengthened looks only at the matches of the search before it. A
// search asked to stop (a newer keystroke) gives up and tells so.

#include <atomic>
#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

#include "search/data_file_snapshot.h"
#include "search/record_match.h"
#include "search/record_texts.h"
#include "search/unicode_texts.h"

namespace venra::search {

struct SearchHit {
  int32_t number = 0;  // record number
  int rank = kRankAnywhere;
};

struct SearchOutcome {
  bool stopped = false;   // given up for a newer search: nothing else is meaningful
  uint32_t total = 0;     // all matches
  std::vector<SearchHit> first;  // the first `limit` in order
};

class QuickSearch {
 public:
  // threads 0: as many as the machine has, at most 8.
  explicit QuickSearch(DataFileSnapshot snapshot, UnicodeTexts unicode = {}, unsigned threads = 0);
  // The address data file of the working directory and its text store.
  static std::optional<QuickSearch> ofWorkingDirectory();

  // index: 0, 1 or 2 (the chosen index's order within a rank). stop, when given, is looked at
  // now and then; once it is true the search ends with `stopped`.
  SearchOutcome run(std::string_view typed, int index, std::size_t limit,
                    const std::atomic<bool>* stop = nullptr);

  const DataFileSnapshot& snapshot() const { return snapshot_; }
  const UnicodeTexts& unicode() const { return unicode_; }
  // The texts of the address numbered so (as searched); nothing for no address.
  std::optional<RecordTexts> texts(int32_t number) const;

 private:
  DataFileSnapshot snapshot_;
  UnicodeTexts unicode_;
  unsigned threads_;
  // The last search that ran to its end: its query and the numbers of all its matches.
  Query lastQuery_;
  std::vector<int32_t> lastMatches_;
};

}  // namespace venra::search
