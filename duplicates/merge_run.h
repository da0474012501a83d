#pragma once
// Carrying out a merge on the address database: the merged record is added as a new record
// with the chosen picture, then every record of the group moves into the wastebasket, so that
// restoring them and deleting the result undoes the merge. A crash in between leaves the group
// and the merged record side by side, never less.

#include <cstdint>
#include <functional>
#include <span>

#include "duplicates/merge_plan.h"

namespace venra::duplicates {

// Told each record's number before it is deleted (the synchronisation notes it for the server);
// false keeps that record where it is.
using BeforeDelete = std::function<bool(int32_t number)>;

// The merged record's number; 0 when it could not be added (nothing changed then). Records of the
// group that could not be moved stay as they were; `moved` tells how many were.
int32_t mergeIntoOne(int16_t handle, std::span<const MergeCandidate> group,
                     const MergedRecord& merged, int pictureFrom, const BeforeDelete& beforeDelete,
                     int64_t now, std::size_t* moved = nullptr);

}  // namespace venra::duplicates
