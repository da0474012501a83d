#pragma once
// Two versions of a contact, the one here and the server's, merged field by field against what
// the last run agreed on: a field changed on one side only takes that side's value; a field
// changed on both sides to different values is a conflict, and the server's value stands in
// the merge (the caller keeps the version here as a record of its own, so nothing is lost).
// Without an agreed version (a contact linked by an older state) every field the two differ
// in is a conflict.

#include <optional>

#include "sync/field_values.h"

namespace venra::sync {

struct MergedContact {
  FieldValues values;
  ChangedValues conflicts{};  // fields changed on both sides to different values
  bool conflicting() const { return anyChanged(conflicts); }
};

MergedContact mergeContact(const std::optional<FieldValues>& agreed, const FieldValues& here,
                           const FieldValues& server);

}  // namespace venra::sync
