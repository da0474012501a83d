#pragma once
// The record list's lines: one entry per record, copied from the record buffer while the list is
// filled, and the group rule that ends the list. No Qt here.

#include <cstddef>
#include <functional>
#include <string>
#include <vector>

#include "app/address_record.h"
#include "app/list_table.h"
#include "unitext/address_text.h"

namespace venra::lists {

using app::AddressRecord;
using app::ListEntry;

using app::kNameKeyIndex;

// The most lines the list shows, and the room its table is given when the list opens.
inline constexpr std::size_t kListLinesMax = 49;
inline constexpr std::size_t kListTableRoom = 51;

ListEntry listEntryOf(const AddressRecord& record, int32_t number);

// The line's text: Nachname, Vorname, Strasse, Plz, Ort and Geburtstag, each followed by " / ".
std::string listLineText(const ListEntry& entry);
// The same line of the address's text in any characters (UTF-8).
std::string listLineText(const unitext::AddressText& text);

// The group of a list, fixed by its first record: under index 0 the first character of the name
// key, under index 1 the first character of the postal code, under index 2 the whole matchcode.
// Comparisons are byte for byte and case-sensitive.
struct ListGroup {
  int index = kNameKeyIndex;
  std::string startText;
};
ListGroup listGroupOf(int index, const AddressRecord& first);
bool belongsToGroup(const ListGroup& group, const AddressRecord& record);

// Fills table from the record in `record` on: an entry per record of the group, at most
// kListLinesMax. `advance` reads the next record into `record` and gives its number, or 0 when
// there is no further record. Returns the number of entries.
using ListAdvance = std::function<int32_t(AddressRecord& record)>;
std::size_t fillListTable(std::vector<ListEntry>& table, AddressRecord& record, int32_t number,
                          const ListGroup& group, const ListAdvance& advance);

// Gives the table room for kListTableRoom entries, all cleared; false when memory runs out.
bool growListTable(std::vector<ListEntry>& table);

}  // namespace venra::lists
