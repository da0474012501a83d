#include "duplicates/merge_run.h"

#include "engine/bt.h"
#include "pictures/picture_name.h"
#include "unitext/text_store.h"
#include "wastebasket/picture_move.h"
#include "wastebasket/wastebasket.h"

namespace venra::duplicates {

int32_t mergeIntoOne(int16_t handle, std::span<const MergeCandidate> group,
                     const MergedRecord& merged, int pictureFrom, const BeforeDelete& beforeDelete,
                     int64_t now, std::size_t* moved) {
  if (moved != nullptr) *moved = 0;
  btSelect(handle, app::kNameKeyIndex);
  if (unitext::addWithText(handle, merged.record, merged.text, false) != 1) return 0;
  const int32_t number = btRecNum(handle, nullptr);
  if (number <= 0 || unitext::commitWithText(handle) != 1) return 0;
  // A copy of its own: the picture that goes into the wastebasket with its record stays as it is.
  if (pictureFrom >= 0 && static_cast<std::size_t>(pictureFrom) < group.size())
    wastebasket::copyPictureFile(pictures::pictureFileName(group[pictureFrom].number),
                                 pictures::pictureFileName(number));
  for (const MergeCandidate& c : group) {
    if (beforeDelete && !beforeDelete(c.number)) continue;
    if (wastebasket::moveToWastebasket(handle, c.number, c.record, wastebasket::Origin::kMerge,
                                       now) &&
        moved != nullptr)
      ++*moved;
  }
  btSelect(handle, app::kNameKeyIndex);
  return number;
}

}  // namespace venra::duplicates
