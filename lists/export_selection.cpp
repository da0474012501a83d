#include "lists/export_selection.h"

#include <algorithm>

#include "exchange/ascii_case.h"

namespace venra::lists {

using app::AddressRecord;
using app::fieldText;

namespace {

unsigned char folded(char c, bool foldCase) {
  return static_cast<unsigned char>(foldCase ? exchange::asciiUpper(c) : c);
}

// The position of a box in the write order of the fields.
int positionOf(int box) {
  const auto at = std::find_if(kExportFields.begin(), kExportFields.end(),
                               [box](const ExportField& f) { return f.box == box; });
  // A box missing from the table would give kExportFieldCount, one past the end of ticked, so each
  // box in kFilterRows must also stand in kExportFields.
  return static_cast<int>(at - kExportFields.begin());
}

bool isFilterBox(int box) {
  return std::any_of(kFilterRows.begin(), kFilterRows.end(),
                     [box](const FilterRowControls& row) { return row.box == box; });
}

bool relationHolds(FilterRelation relation, int comparison) {
  switch (relation) {
    case FilterRelation::kLess:
      return comparison > 0;  // the value sorts before the filter text
    case FilterRelation::kGreater:
      return comparison < 0;
    default:
      return comparison == 0;
  }
}

}  // namespace

int compareFilter(std::string_view filter, std::string_view value, bool foldCase) {
  for (std::size_t i = 0; i < filter.size(); ++i) {
    // A text that has ended compares as its terminator.
    const unsigned char a = folded(filter[i], foldCase);
    const unsigned char b = i < value.size() ? folded(value[i], foldCase) : 0;
    if (a != b) return a < b ? -1 : 1;
    if (b == 0) break;
  }
  // Filter "M" against "Meier" ends here after one byte, so kEqual accepts a beginning and
  // kGreater does not take "Meier".
  return 0;
}

bool selectedForExport(const ExportLayout& layout, const ExportFilters& filters,
                       const AddressRecord& record) {
  bool flag = false;
  for (std::size_t r = 0; r < kFilterRows.size(); ++r) {
    const FilterRowControls& row = kFilterRows[r];
    if (!layout.ticked[positionOf(row.box)]) continue;
    const FilterRow& filter = filters[r];
    if (!filter.text.empty() &&
        !relationHolds(filter.relation,
                       compareFilter(filter.text, fieldText(record, row.field), row.foldCase)))
      return false;
    // A ticked row counts as a ticked field even without a filter text.
    flag = true;
  }
  // The other boxes have no filter, so a tick alone is enough.
  for (int position = 0; position < kExportFieldCount; ++position)
    if (layout.ticked[position] && !isFilterBox(kExportFields[position].box)) flag = true;
  return flag;
}

bool passesFilters(const ExportLayout& layout, const ExportFilters& filters,
                   const AddressRecord& record) {
  for (std::size_t r = 0; r < kFilterRows.size(); ++r) {
    const FilterRowControls& row = kFilterRows[r];
    const FilterRow& filter = filters[r];
    if (!layout.ticked[positionOf(row.box)] || filter.text.empty()) continue;
    if (!relationHolds(filter.relation,
                       compareFilter(filter.text, fieldText(record, row.field), row.foldCase)))
      return false;
  }
  return true;
}

}  // namespace venra::lists
