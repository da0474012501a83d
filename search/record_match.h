#pragma once
// Whether a record matches what the user typed, and how well. Every word typed must occur,
// folded (german_fold.h), somewhere in the record's folded texts. The rank of a match:
//   0  the first word begins the last name,
//   1  every word begins a word of some field,
//   2  the words occur anywhere.

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "search/record_texts.h"

namespace venra::search {

struct Query {
  std::vector<std::string> words;  // folded, none empty
  std::string folded;              // the words joined by one blank
};

// The typed text (UTF-8) as folded words; no words when it holds nothing but blanks.
Query parseQuery(std::string_view typed);

// Whether every record that matches `narrower` also matches `wider`: then a search for the
// narrower query need look only at the matches of the wider one.
bool narrows(const Query& narrower, const Query& wider);

// The folded texts of a record in one string: each field behind a marker byte 1 + its number,
// which no folded text contains, so no word is ever found across two fields. Written into
// `buffer` (kept from record to record, it only grows); the view is valid until its next use.
std::string_view foldRecord(const RecordTexts& texts, std::string& buffer);
// The same for a stored record's own texts, read straight from its bytes (the scan's case).
std::string_view foldStoredRecord(std::span<const uint8_t, sizeof(app::AddressRecord)> record,
                                  std::string& buffer);

inline constexpr int kNoMatch = -1;
inline constexpr int kRankLastName = 0;
inline constexpr int kRankWordStart = 1;
inline constexpr int kRankAnywhere = 2;

// The rank of the record's match (folded as foldRecord does), or kNoMatch.
int matchRank(std::string_view folded, const Query& query);

// The field in which the first word is found: the first field where it begins a word, else the
// first field where it occurs; -1 when it does not occur.
int matchedField(std::string_view folded, const Query& query);

}  // namespace venra::search
