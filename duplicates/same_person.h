#pragma once
// Whether two addresses are probably the same person, and why: the rules of the duplicate search.
//   kName     the names are equal after folding and without titles, also with first and last
//             name swapped; not for namesakes: two postal codes that differ, or phone numbers
//             on both sides and none in common, or e-mail addresses on both and none in common
//   kTypo     one name equal, the other differs by one or two letters (both six letters or
//             more), also swapped; not for namesakes either
//   kEmail    an e-mail address in common
//   kPhone    a phone number in common, and the first names do not tell two people apart (also
//             with first and last name swapped)
//   kAddress  the same street and postal code, and similar names (siblings, spouses and others
//             of the same household have other first names)

#include <cstddef>
#include <string_view>

#include "duplicates/match_profile.h"

namespace venra::duplicates {

enum class MatchReason { kNone, kName, kTypo, kEmail, kPhone, kAddress };

MatchReason samePerson(const MatchProfile& a, const MatchProfile& b);

// Names shorter than this are never a typo apart (the blocking keys of the search rely on it).
inline constexpr std::size_t kShortestTypoName = 6;

// Names that are one name, or a typo apart: equal, or both at least six letters long and at most
// two letters changed, left out, added or swapped with a neighbour.
bool typoClose(std::string_view a, std::string_view b);
// What tells namesakes apart: no phone number and no e-mail address in common, and two postal
// codes that differ, or phone numbers on both sides, or e-mail addresses on both.
bool differentPeople(const MatchProfile& a, const MatchProfile& b);
// Last names alike enough at one address: a typo apart, or one letter in a short name ("Meier"
// and "Maier").
bool similarLastNames(std::string_view a, std::string_view b);
// First names that do not tell two people apart: either one missing, equal, an initial of the
// other ("H." and "Hans"), a typo apart, or one letter apart in names of four letters or more.
bool compatibleFirstNames(std::string_view a, std::string_view b);

}  // namespace venra::duplicates
