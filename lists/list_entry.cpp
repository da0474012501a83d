#include "lists/list_entry.h"

#include <array>
#include <cstring>
#include <new>

#include "app/form_text.h"

namespace venra::lists {

using app::AddressRecord;
using app::fixedText;
using app::kMatchcodeIndex;
using app::kPostalCodeIndex;
using app::ListEntry;

namespace {

constexpr std::string_view kLineSeparator = " / ";
// The record fields of a line, in its order: Nachname, Vorname, Strasse, Plz, Ort, Geburtstag.
constexpr std::array<int, 6> kLineFields = {1, 2, 4, 5, 6, 3};

template <std::size_t N, std::size_t M>
void copyField(char (&to)[N], const char (&from)[M]) {
  static_assert(N == M);
  std::memcpy(to, from, N);
}

// The text a group compares: the name key's or the postal code's first character, or the
// whole matchcode (an empty text is its terminator).
std::string_view groupText(int index, const AddressRecord& record) {
  switch (index) {
    case kPostalCodeIndex:
      // An empty postal code gives an empty text here, so records without one form a group of
      // their own.
      return fixedText(record.Postleitzahl).substr(0, 1);
    case kMatchcodeIndex:
      return fixedText(record.Matchcode);
    default:
      return fixedText(record.nameKey).substr(0, 1);
  }
}

}  // namespace

ListEntry listEntryOf(const AddressRecord& record, int32_t number) {
  ListEntry entry{};
  copyField(entry.Nachname, record.Nachname);
  copyField(entry.Vorname, record.Vorname);
  copyField(entry.Strasse, record.Strasse);
  copyField(entry.Postleitzahl, record.Postleitzahl);
  copyField(entry.Ort, record.Ort);
  copyField(entry.Geburtstag, record.Geburtstag);
  copyField(entry.nameKey, record.nameKey);
  entry.number = number;
  entry.hasNote = record.Notiz[0] != '\0' ? 1 : 0;
  return entry;
}

template <std::size_t N>
std::string joinedLine(const std::array<std::string_view, N>& values) {
  std::string text;
  for (std::string_view value : values) {
    text.append(value);
    text.append(kLineSeparator);
  }
  return text;
}

std::string listLineText(const ListEntry& entry) {
  return joinedLine(std::array<std::string_view, 6>{
      fixedText(entry.Nachname), fixedText(entry.Vorname), fixedText(entry.Strasse),
      fixedText(entry.Postleitzahl), fixedText(entry.Ort), fixedText(entry.Geburtstag)});
}

std::string listLineText(const unitext::AddressText& text) {
  std::array<std::string_view, 6> values;
  for (std::size_t i = 0; i < values.size(); ++i) values[i] = text.fields[kLineFields[i]];
  return joinedLine(values);
}

ListGroup listGroupOf(int index, const AddressRecord& first) {
  // The text is copied because a view into the record would change with the next read.
  return ListGroup{index, std::string(groupText(index, first))};
}

bool belongsToGroup(const ListGroup& group, const AddressRecord& record) {
  return groupText(group.index, record) == group.startText;
}

std::size_t fillListTable(std::vector<ListEntry>& table, AddressRecord& record, int32_t number,
                          const ListGroup& group, const ListAdvance& advance) {
  table.clear();
  while (belongsToGroup(group, record)) {
    table.push_back(listEntryOf(record, number));
    number = advance(record);
    // When advance returns 0 the buffer may still hold a record of the group, so the loop must end
    // before the group is tested again.
    if (table.size() >= kListLinesMax || number == 0) break;
  }
  return table.size();
}

bool growListTable(std::vector<ListEntry>& table) {
  try {
    table.clear();
    // Room for 51 entries covers the limit of 49, so fillListTable needs no further memory after
    // this succeeds.
    table.reserve(kListTableRoom);
  } catch (const std::bad_alloc&) {
    return false;
  }
  return true;
}

}  // namespace venra::lists
