#include "search/record_match.h"

#include <cstddef>

#include "search/german_fold.h"

namespace venra::search {
namespace {

constexpr char kFirstMarker = 1;

bool isMarker(char c) { return static_cast<unsigned char>(c) <= kSearchFieldCount; }

bool atWordStart(std::string_view folded, std::size_t pos) {
  return pos == 0 || !isWordByte(static_cast<unsigned char>(folded[pos - 1]));
}

// The field of the byte at pos: the marker before it.
int fieldAt(std::string_view folded, std::size_t pos) {
  while (pos > 0 && !isMarker(folded[pos])) --pos;
  return static_cast<unsigned char>(folded[pos]) - kFirstMarker;
}

struct WordFind {
  std::size_t first = std::string_view::npos;      // first occurrence
  std::size_t wordStart = std::string_view::npos;  // first occurrence that begins a word
};

WordFind findWord(std::string_view folded, std::string_view word) {
  WordFind found;
  for (std::size_t pos = folded.find(word); pos != std::string_view::npos;
       pos = folded.find(word, pos + 1)) {
    if (found.first == std::string_view::npos) found.first = pos;
    if (atWordStart(folded, pos)) {
      found.wordStart = pos;
      break;
    }
  }
  return found;
}

}  // namespace

Query parseQuery(std::string_view typed) {
  std::string folded;
  foldUtf8(typed, folded);
  Query query;
  std::size_t start = 0;
  while (start < folded.size()) {
    std::size_t end = folded.find(' ', start);
    if (end == std::string::npos) end = folded.size();
    if (end > start) query.words.emplace_back(folded.substr(start, end - start));
    start = end + 1;
  }
  for (const std::string& word : query.words) {
    if (!query.folded.empty()) query.folded += ' ';
    query.folded += word;
  }
  return query;
}

bool narrows(const Query& narrower, const Query& wider) {
  // Words kept and the last one lengthened, or words added: every word of the wider query is
  // then contained in a word of the narrower one.
  return !wider.words.empty() && narrower.folded.starts_with(wider.folded);
}

std::string_view foldRecord(const RecordTexts& texts, std::string& buffer) {
  std::size_t most = kSearchFieldCount;
  for (std::string_view field : texts.fields) most += field.size() * kMostFoldedPerByte;
  if (buffer.size() < most) buffer.resize(most);  // only ever grows: no bytes are set twice
  char* at = buffer.data();
  for (int n = 0; n < kSearchFieldCount; ++n) {
    *at++ = static_cast<char>(kFirstMarker + n);
    at = texts.utf8 ? foldUtf8Into(texts.fields[n], at) : foldCp1252Into(texts.fields[n], at);
  }
  return std::string_view(buffer.data(), static_cast<std::size_t>(at - buffer.data()));
}

std::string_view foldStoredRecord(std::span<const uint8_t, sizeof(app::AddressRecord)> record,
                                  std::string& buffer) {
  constexpr std::size_t kMost = sizeof(app::AddressRecord) * kMostFoldedPerByte + kSearchFieldCount;
  if (buffer.size() < kMost) buffer.resize(kMost);
  const char* bytes = reinterpret_cast<const char*>(record.data());
  char* at = buffer.data();
  for (int n = 0; n < app::kAddressFieldCount; ++n) {
    *at++ = static_cast<char>(kFirstMarker + n);
    const app::AddressField& field = app::kAddressFields[n];
    at = foldCp1252FieldInto(bytes + field.offset, field.size, at);
  }
  *at++ = static_cast<char>(kFirstMarker + kNoteField);
  at = foldCp1252FieldInto(bytes + offsetof(app::AddressRecord, Notiz),
                           sizeof(app::AddressRecord::Notiz), at);
  return std::string_view(buffer.data(), static_cast<std::size_t>(at - buffer.data()));
}

int matchRank(std::string_view folded, const Query& query) {
  if (query.words.empty()) return kNoMatch;
  bool allAtWordStarts = true;
  bool firstBeginsLastName = false;
  for (std::size_t w = 0; w < query.words.size(); ++w) {
    const WordFind found = findWord(folded, query.words[w]);
    if (found.first == std::string_view::npos) return kNoMatch;
    if (found.wordStart == std::string_view::npos) allAtWordStarts = false;
    if (w == 0) {
      const std::size_t lastName = folded.find(static_cast<char>(kFirstMarker + kLastNameField));
      firstBeginsLastName =
          lastName != std::string_view::npos &&
          folded.substr(lastName + 1).starts_with(query.words[0]);
    }
  }
  if (firstBeginsLastName) return kRankLastName;
  return allAtWordStarts ? kRankWordStart : kRankAnywhere;
}

int matchedField(std::string_view folded, const Query& query) {
  if (query.words.empty()) return -1;
  const WordFind found = findWord(folded, query.words[0]);
  if (found.wordStart != std::string_view::npos) return fieldAt(folded, found.wordStart);
  if (found.first != std::string_view::npos) return fieldAt(folded, found.first);
  return -1;
}

}  // namespace venra::search
