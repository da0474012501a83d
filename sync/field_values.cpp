#include "sync/field_values.h"

#include <algorithm>

#include "app/fnv_hash.h"
#include "sync/content_hash.h"

namespace venra::sync {

FieldValues valuesOf(const unitext::AddressText& text) {
  FieldValues values;
  std::copy(text.fields.begin(), text.fields.end(), values.begin());
  values[kNoteValue] = text.note;
  return values;
}

unitext::AddressText textOf(const FieldValues& values) {
  unitext::AddressText text;
  std::copy(values.begin(), values.begin() + app::kAddressFieldCount, text.fields.begin());
  text.note = values[kNoteValue];
  return text;
}

app::AddressRecord withValues(const app::AddressRecord& record, const FieldValues& values) {
  app::AddressRecord out = record;
  unitext::renderText(textOf(values), out);
  return out;
}

uint64_t valuesHash(const app::AddressRecord& record, const FieldValues& values) {
  if (unitext::recordHoldsText(textOf(values), record)) return contentHash(record);
  uint64_t hash = app::fnv1a("U");  // never the hash of a record's own texts
  for (const std::string& value : values) hash = app::fnv1a(value + '\xFF', hash);
  return hash;
}

ChangedValues changedValues(const FieldValues& before, const FieldValues& after) {
  ChangedValues changed{};
  for (int n = 0; n < kValueCount; ++n) changed[n] = before[n] != after[n];
  return changed;
}

bool anyChanged(const ChangedValues& changed) {
  return std::any_of(changed.begin(), changed.end(), [](bool c) { return c; });
}

}  // namespace venra::sync
