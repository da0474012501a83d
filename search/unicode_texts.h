#pragma once
// The Unicode texts of the addresses whose records cannot hold them, as the text store beside
// the data file keeps them, read from its data file like the records. An entry counts only when
// its digest matches its record's bytes as they are now (any other entry is stale).

#include <cstdint>
#include <string>
#include <unordered_map>

#include "search/data_file_snapshot.h"
#include "unitext/address_text.h"

namespace venra::search {

class UnicodeTexts {
 public:
  UnicodeTexts() = default;
  // The entries of the text store's data file at path that belong to records of `records`; none
  // when the file is missing or not the text store's.
  static UnicodeTexts read(const std::string& path, const DataFileSnapshot& records);
  static UnicodeTexts fromRecords(const MappedRecords& entries, const DataFileSnapshot& records);

  // The address's text, or null when its record holds it.
  const unitext::AddressText* textOf(int32_t number) const;
  std::size_t size() const { return texts_.size(); }

 private:
  std::unordered_map<int32_t, unitext::AddressText> texts_;
};

}  // namespace venra::search
