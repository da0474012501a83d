// The self-defined export's selection rule: filter rows, their comparisons, and the boxes.
#include "lists/export_selection.h"

#include <gtest/gtest.h>

#include "app/form_text.h"

namespace venra::lists {

using app::AddressRecord;
using app::buildNameKey;
using app::fieldBytes;
using app::kAddressFields;
using app::putFixedText;

namespace {

// Box positions for ExportLayout::ticked. Vorname is here because it has no filter row of its own.
constexpr int kPosMatchcode = 0, kPosNachname = 2, kPosVorname = 3, kPosPlz = 6, kPosOrt = 7;

// `field` is the record's field number, not a box position: Nachname is 1 here but box 2. The size
// comes from kAddressFields, so any field can be filled by number.
AddressRecord recordWith(int field, const std::string& value) {
  AddressRecord r{};
  putFixedText(fieldBytes(r, field), kAddressFields[field].size, value);
  buildNameKey(r);
  return r;
}

TEST(ExportSelection, FilterRowsCompareTheirFieldsFromTheStart) {
  struct Case {
    int row;
    FilterRelation relation;
    const char* filter;
    const char* value;
    bool written;
  };
  // The relation says how the value stands to the filter, over the filter's length. "Meier"
  // against "M" is equal, hence neither less nor greater. Postal codes compare as text: "4711" is
  // less than "5" because '4' sorts before '5'. Matchcode and Nachname ignore ASCII letter case,
  // Ort does not.
  const Case cases[] = {
      {0, FilterRelation::kEqual, "ab", "ABC", true},
      {0, FilterRelation::kEqual, "ab", "abx", true},
      {0, FilterRelation::kEqual, "ab", "a", false},
      {1, FilterRelation::kEqual, "m\xfc", "M\xfcller", true},  // mü, Müller
      {1, FilterRelation::kEqual, "\xd6", "\xf6ser", false},    // Ö, öser: umlauts not folded
      {1, FilterRelation::kLess, "M", "Adam", true},
      {1, FilterRelation::kLess, "M", "Meier", false},
      {1, FilterRelation::kGreater, "M", "Zorn", true},
      {1, FilterRelation::kGreater, "M", "meier", false},  // folded: equal
      {2, FilterRelation::kLess, "5", "4711", true},
      {2, FilterRelation::kLess, "5", "", true},
      {2, FilterRelation::kLess, "5", "5000", false},
      {2, FilterRelation::kGreater, "5", "6", true},
      {2, FilterRelation::kGreater, "50", "5", false},      // the value ends first: it sorts before
      {3, FilterRelation::kEqual, "ber", "Berlin", false},  // exact
      {3, FilterRelation::kEqual, "Ber", "Berlin", true},
      {3, FilterRelation::kEqual, "", "Hamburg", true},  // an empty filter accepts every record
  };
  // The box that switches on each filter row, in the order of kFilterRows, since c.row indexes
  // both. With a wrong entry the row would stay off and every record would pass.
  constexpr int kRowPositions[] = {kPosMatchcode, kPosNachname, kPosPlz, kPosOrt};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.filter) + " / " + c.value);
    ExportLayout layout;
    layout.ticked[kRowPositions[c.row]] = true;
    ExportFilters filters;
    filters[c.row] = FilterRow{c.filter, c.relation};
    EXPECT_EQ(selectedForExport(layout, filters, recordWith(kFilterRows[c.row].field, c.value)),
              c.written);
  }
}

TEST(ExportSelection, NothingTickedWritesNothingAndAnyOtherBoxWritesAll) {
  const AddressRecord r = recordWith(1, "Meier");
  ExportLayout layout;
  ExportFilters filters;
  // An export without columns selects no record, even though the filters are all empty and would
  // accept it.
  EXPECT_FALSE(selectedForExport(layout, filters, r));
  filters[1] = FilterRow{"Meier", FilterRelation::kEqual};
  EXPECT_FALSE(selectedForExport(layout, filters, r));  // a row without its box is off

  // With Vorname ticked there is a column to write and no active row to reject, so the record
  // passes. The Nachname filter still has no say.
  layout.ticked[kPosVorname] = true;
  EXPECT_TRUE(selectedForExport(layout, filters, r));
  layout.ticked[kPosNachname] = true;
  // Vorname stays ticked, so this shows that one active row is enough to reject, whatever other
  // boxes are set.
  filters[1].text = "Zorn";
  EXPECT_FALSE(selectedForExport(layout, filters, r));  // a rejecting row wins
}

// The sign tells how the filter stands to the value: positive when the value sorts first. "Mei"
// against "Me" is positive because the value ends early, and against "Mz" negative because 'e'
// comes before 'z'.
TEST(ExportSelection, CompareFilterStopsAtTheFilterLength) {
  EXPECT_EQ(compareFilter("Mei", "Meier", false), 0);
  EXPECT_GT(compareFilter("Mei", "Me", false), 0);
  EXPECT_LT(compareFilter("Mei", "Mz", false), 0);
  EXPECT_GT(compareFilter("\xe4", "z", false), 0);  // ä sorts after z as an unsigned byte
  EXPECT_EQ(compareFilter("", "", false), 0);
}

}  // namespace
}  // namespace venra::lists
