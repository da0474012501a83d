#include "duplicates/group_scan.h"

#include <algorithm>

#include "app/record_walk.h"
#include "duplicates/find_groups.h"
#include "engine/bt.h"
#include "pictures/picture_name.h"
#include "unitext/text_store.h"
#include "wastebasket/picture_move.h"

namespace venra::duplicates {
namespace {

// Calls visit(number, record) for every address record in name order; false on a failure.
template <typename Visit>
bool walkAddresses(int16_t handle, Visit visit) {
  btSelect(handle, app::kNameKeyIndex);
  return app::walkAddressRecords(handle, [&visit](const app::AddressRecord& record,
                                                  int32_t number) { visit(number, record); });
}

}  // namespace

std::set<int32_t> addressNumbers(int16_t handle) {
  std::set<int32_t> numbers;
  walkAddresses(handle, [&](int32_t number, const app::AddressRecord&) { numbers.insert(number); });
  return numbers;
}

std::vector<DuplicateGroup> groupsWithNewRecords(std::vector<DuplicateGroup> groups,
                                                 const std::set<int32_t>& before) {
  std::erase_if(groups, [&before](const DuplicateGroup& group) {
    return std::all_of(group.begin(), group.end(),
                       [&before](const MergeCandidate& c) { return before.contains(c.number); });
  });
  return groups;
}

std::vector<DuplicateGroup> scanDuplicateGroups(int16_t handle, const FieldRoles& roles) {
  std::vector<MergeCandidate> all;
  const bool read = walkAddresses(handle, [&](int32_t number, const app::AddressRecord& record) {
    MergeCandidate c;
    c.number = number;
    c.record = record;
    c.text = unitext::recordText(handle, number, record);
    c.hasPicture = app::pictureFlagOf(record) != 0 &&
                   wastebasket::fileExists(pictures::pictureFileName(number));
    all.push_back(c);
  });
  if (!read) return {};
  std::vector<MatchProfile> profiles;
  profiles.reserve(all.size());
  for (const MergeCandidate& c : all) profiles.push_back(profileOf(c.record, roles));
  std::vector<DuplicateGroup> groups;
  for (const std::vector<std::size_t>& members : findDuplicateGroups(profiles)) {
    DuplicateGroup& group = groups.emplace_back();
    for (std::size_t i : members) group.push_back(all[i]);
  }
  return groups;
}

}  // namespace venra::duplicates
