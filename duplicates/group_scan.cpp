#include "duplicates/group_scan.h"

#include "duplicates/find_groups.h"
#include "engine/bt.h"
#include "pictures/picture_name.h"
#include "wastebasket/picture_move.h"

namespace venra::duplicates {
namespace {

constexpr int16_t kPastEnd = -1;

}  // namespace

std::vector<DuplicateGroup> scanDuplicateGroups(int16_t handle, const FieldRoles& roles) {
  std::vector<MergeCandidate> all;
  btSelect(handle, app::kNameKeyIndex);
  app::AddressRecord record{};
  if (btCount(handle) <= 0 || btStart(handle, &record) != 1) return {};
  for (;;) {
    if (!app::isCatalogueRecord(record)) {
      MergeCandidate c;
      c.number = btRecNum(handle, nullptr);
      c.record = record;
      c.hasPicture = app::pictureFlagOf(record) != 0 &&
                     wastebasket::fileExists(pictures::pictureFileName(c.number));
      all.push_back(c);
    }
    if (btNext(handle, &record) != 1) return {};
    if (btStatus() == kPastEnd) break;
  }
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
