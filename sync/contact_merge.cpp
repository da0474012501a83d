#include "sync/contact_merge.h"

namespace venra::sync {

MergedContact mergeContact(const std::optional<FieldValues>& agreed, const FieldValues& here,
                           const FieldValues& server) {
  MergedContact merged;
  for (int n = 0; n < kValueCount; ++n) {
    const bool changedHere = !agreed || here[n] != (*agreed)[n];
    const bool changedThere = !agreed || server[n] != (*agreed)[n];
    if (here[n] == server[n] || !changedHere) {
      merged.values[n] = server[n];
    } else if (!changedThere) {
      merged.values[n] = here[n];
    } else {
      merged.values[n] = server[n];
      merged.conflicts[n] = true;
    }
  }
  return merged;
}

}  // namespace venra::sync
