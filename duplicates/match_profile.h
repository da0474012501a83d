#pragma once
// One address prepared for the duplicate search: its names, e-mail addresses, phone numbers and
// street folded so that spellings of the same thing compare equal ("Müller", "Mueller" and
// "MÜLLER"; "+49 221 12345", "0049 221 12345" and "0221/12345"; "Hauptstr. 5" and
// "Hauptstraße 5"), titles left out ("Dr.", "Prof.", ...).

#include <array>
#include <string>
#include <string_view>
#include <vector>

#include "app/address_record.h"

namespace venra::duplicates {

// What each free field holds, by its label ("Telefon1", "E-Mail", ...).
struct FieldRoles {
  std::vector<int> phoneFields;  // field numbers (kAddressFields)
  std::vector<int> emailFields;
};
// The roles the labels of the free fields give them (label i names free field i).
FieldRoles rolesOfLabels(const std::array<std::string, app::kFreeFieldCount>& labels);

struct MatchProfile {
  std::string first;       // first names, folded, titles left out, one blank between words
  std::string last;        // last names, the same
  std::string nameTokens;  // the words of both names, sorted: the same for swapped names
  std::vector<std::string> emails;  // folded
  std::vector<std::string> phones;  // digits of the national number without its leading 0
  std::string street;               // folded, without blanks, "str." written out
  std::string postalCode;
};

MatchProfile profileOf(const app::AddressRecord& record, const FieldRoles& roles);

// The phone number's digits as they compare: "+49 221 12345", "0049 (221) 12345" and
// "0221-12345" all give "22112345"; a number of another country keeps its code behind "+";
// empty when the text is no phone number (too few digits, letters).
std::string phoneDigits(std::string_view text);
// Folded words of a name without titles, joined by one blank.
std::string nameWords(std::string_view cp1252);

}  // namespace venra::duplicates
