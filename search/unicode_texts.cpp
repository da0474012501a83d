#include "search/unicode_texts.h"

#include "unitext/record_digest.h"
#include "unitext/text_entry.h"

namespace venra::search {

UnicodeTexts UnicodeTexts::read(const std::string& path, const DataFileSnapshot& records) {
  std::optional<MappedRecords> entries = MappedRecords::open(path, unitext::kEntryBytes);
  return entries ? fromRecords(*entries, records) : UnicodeTexts();
}

UnicodeTexts UnicodeTexts::fromRecords(const MappedRecords& entries,
                                       const DataFileSnapshot& records) {
  UnicodeTexts texts;
  for (int32_t n = 2; n <= entries.lastRecord(); ++n) {
    const std::optional<std::span<const uint8_t>> bytes = entries.record(n);
    if (!bytes || (*bytes)[0] == 0) continue;  // a released entry
    std::optional<unitext::TextEntry> entry = unitext::decodeEntry(*bytes);
    if (!entry) continue;
    const std::optional<RecordBytes> record = records.record(entry->recordNumber);
    if (!record || unitext::recordDigest(*record) != entry->digest) continue;
    texts.texts_[entry->recordNumber] = std::move(entry->text);
  }
  return texts;
}

const unitext::AddressText* UnicodeTexts::textOf(int32_t number) const {
  const auto it = texts_.find(number);
  return it == texts_.end() ? nullptr : &it->second;
}

}  // namespace venra::search
