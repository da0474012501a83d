#pragma once
// The header lines of the exports users bring (Google Contacts old and new, Outlook and
// Thunderbird in English and German, our own "adressen.csv", a line of our field names): which
// field each column would go to, so that such a file imports with no assignment by hand. No Qt.

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "exchange/vcard.h"

namespace venra::import {

using exchange::FieldLabels;

// One column's automatic assignment: a field (0 ... 16) or the note (kNoteTarget); for the note
// the name its value gets there (empty: the value as it is, for a column of notes).
struct AutoAssignment {
  std::size_t column = 0;
  int16_t target = 0;
  std::string noteName;  // Windows-1252
};

// The columns of a birthday written in three (Thunderbird: year, month, day).
struct BirthdayParts {
  std::optional<std::size_t> day, month, year;
  bool any() const { return day || month || year; }
};

struct AutoMapping {
  std::vector<AutoAssignment> columns;
  BirthdayParts birthday;
  // Phones with their type in a column beside them, and where each type goes.
  std::vector<std::pair<std::size_t, std::size_t>> typedPhones;  // label column, number column
  std::array<int16_t, 4> phoneTargets{};                         // home, work, cell, fax
  std::optional<std::size_t> companyColumn;  // the first column of the company's name
};

// How many of the names are header names of a known export or field labels.
std::size_t knownColumnNames(const std::vector<std::string>& names, const FieldLabels& labels);

// The assignments for a first line of column names (Windows-1252): a column named as a field
// label goes to that field; a known header name to the field of its meaning (free fields by
// the kind their labels give them: Telefon1, Telefax, E-Mail, ...), the first column of a
// meaning first; what finds no field left goes to the note under its name. Unknown columns
// stay unassigned. A birthday in three columns goes to Geburtstag as one date.
AutoMapping autoAssign(const std::vector<std::string>& names, const FieldLabels& labels);

// The note names of the values that would go to the note for want of a free field of their
// kind (e-mail, mobile, website), one per kind, in the order E-Mail, Handy, Homepage.
std::vector<std::string> homelessKinds(const std::vector<AutoAssignment>& assignments);

}  // namespace venra::import
