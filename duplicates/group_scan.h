#pragma once
// The duplicate groups of the address database: every address record (catalogue records left
// out) read once, prepared and grouped.

#include <cstdint>
#include <set>
#include <vector>

#include "duplicates/match_profile.h"
#include "duplicates/merge_plan.h"

namespace venra::duplicates {

using DuplicateGroup = std::vector<MergeCandidate>;

// The groups in the order of their first record by name; empty on a read failure as well.
std::vector<DuplicateGroup> scanDuplicateGroups(int16_t handle, const FieldRoles& roles);

// The numbers of every address record (catalogue records left out).
std::set<int32_t> addressNumbers(int16_t handle);
// The groups with a record that is not among `before` (one that came in since).
std::vector<DuplicateGroup> groupsWithNewRecords(std::vector<DuplicateGroup> groups,
                                                 const std::set<int32_t>& before);

}  // namespace venra::duplicates
