#pragma once
// Which records the self-defined export writes: the four filter rows and the rule that combines
// them with the ticked field boxes. No Qt here.

#include <array>
#include <string>
#include <string_view>

#include "app/address_record.h"
#include "lists/export_layout.h"

namespace venra::lists {

using app::AddressRecord;

// The relations of a filter row, in the order of their combo box items.
enum class FilterRelation { kEqual = 0, kLess = 1, kGreater = 2 };
inline constexpr std::array<std::string_view, 3> kFilterRelationNames = {"gleich", "kleiner",
                                                                         "gr\xf6\xdf"
                                                                         "er"};

// A filter row: switched on by its field box, with its text and relation controls; rows 1 and 2
// compare a ... z as A ... Z.
struct FilterRowControls {
  int box;
  int text;
  int relation;
  int field;
  bool foldCase;
};
inline constexpr std::array<FilterRowControls, 4> kFilterRows = {{
    {99, 299, 399, 0, true},    // Matchcode
    {100, 300, 400, 1, true},   // Nachname
    {105, 305, 401, 5, false},  // Plz
    {98, 306, 402, 6, false},   // Ort
}};

struct FilterRow {
  std::string text;
  FilterRelation relation = FilterRelation::kEqual;
};
using ExportFilters = std::array<FilterRow, kFilterRows.size()>;

// The filter text against the value over at most the filter text's length, byte by byte as
// unsigned values, stopping at the end of the shorter text: < 0, 0 or > 0 as the filter text
// sorts before, equal to (the value begins with it) or after the value.
int compareFilter(std::string_view filter, std::string_view value, bool foldCase);

// The selection rule: a record is written when at least one field box is ticked and no
// switched-on filter row rejects it.
bool selectedForExport(const ExportLayout& layout, const ExportFilters& filters,
                       const AddressRecord& record);

// The filters alone: no switched-on filter row with a text rejects the record (the spreadsheet
// export, which writes every field whatever is ticked).
bool passesFilters(const ExportLayout& layout, const ExportFilters& filters,
                   const AddressRecord& record);

}  // namespace venra::lists
