#pragma once
// The record pictures follow what a run does to the records: a deleted record's picture file
// goes, a conflict's kept local version gets a copy of the picture; pictures go up as PNG and
// photos come down as the records' picture files.

#include "sync/sync_run.h"

namespace venra::sync {

void keepPicturesInStep(SyncHooks& hooks);

}  // namespace venra::sync
