// Feeds arbitrary bytes to the quick search as the data file, with a typed text taken from the
// first bytes: nothing may crash or read outside the file, and the list never exceeds its limit
// or the count.
#include <cstdint>
#include <cstdlib>
#include <string>

#include "search/data_file_snapshot.h"
#include "search/german_fold.h"
#include "search/quick_search.h"
#include "search/unicode_texts.h"
#include "unitext/text_entry.h"

using namespace venra::search;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::size_t typedLength = size > 0 ? data[0] % 16 : 0;
  if (size < 1 + typedLength) return 0;
  const std::string typed(reinterpret_cast<const char*>(data + 1), typedLength);
  std::string file(reinterpret_cast<const char*>(data + 1 + typedLength), size - 1 - typedLength);
  // Most inputs would fail the header check: give every other one a data file's header.
  if (data[0] & 0x80 && file.size() >= 78) {
    file[68] = 6;
    file[69] = 0;
    file[70] = file[76] = static_cast<char>(1065 & 0xFF);
    file[71] = file[77] = static_cast<char>(1065 >> 8);
  }
  (void)foldedText(typed);
  // The same bytes as the text store's file beside it.
  DataFileSnapshot records = DataFileSnapshot::fromBytes(file);
  UnicodeTexts unicode = UnicodeTexts::fromRecords(
      MappedRecords::fromBytes(file, venra::unitext::kEntryBytes), records);
  QuickSearch search(std::move(records), std::move(unicode), 1);
  const SearchOutcome outcome = search.run(typed, data[0] % 3, 5);
  if (outcome.first.size() > 5 || outcome.first.size() > outcome.total) std::abort();
  return 0;
}
