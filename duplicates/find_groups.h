#pragma once
// Finding the groups of addresses that are probably one person, without comparing every pair:
// each address gives a few blocking keys (its sorted name words, each e-mail address and phone
// number, its first name with the start or the end of its last name and the other way round, its
// street with its postal code); only addresses that share a key are compared, by samePerson.
// Addresses the rules join, also through a third, form one group, unless two of its members
// would be plainly different people (differentPeople).

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

#include "duplicates/match_profile.h"

namespace venra::duplicates {

// The groups of two or more, each its indices into profiles in ascending order, the groups in the
// order of their first index.
std::vector<std::vector<std::size_t>> findDuplicateGroups(std::span<const MatchProfile> profiles);

// A block up to this size is compared pair by pair. A larger one (a key shared by thousands of
// addresses, a common name in a large address book, would cost millions of comparisons) is put
// in the order of its names and each address compared with the next kWindow.
inline constexpr std::size_t kWholeBlock = 60;
inline constexpr std::size_t kWindow = 40;

}  // namespace venra::duplicates
