#include "sync/field_values.h"

#include <algorithm>
#include <cstring>

#include "app/form_text.h"
#include "exchange/text_codec.h"
#include "unitext/address_text.h"
#include "unitext/transliterate.h"

namespace venra::sync {

namespace {

std::string_view noteBytes(const app::AddressRecord& r) {
  return std::string_view(r.Notiz, strnlen(r.Notiz, sizeof r.Notiz));
}

// The value's Windows-1252 rendering, as every writer of record text makes it.
void putCut(char* place, std::size_t size, const std::string& utf8) {
  app::putFixedText(place, size, unitext::renderCp1252(unitext::cutToChars(utf8, size - 1)));
}

}  // namespace

FieldValues valuesOf(const app::AddressRecord& record) {
  FieldValues values;
  for (int n = 0; n < app::kAddressFieldCount; ++n)
    values[n] = exchange::cp1252ToUtf8Text(app::fieldText(record, n));
  values[kNoteValue] = exchange::cp1252ToUtf8Text(noteBytes(record));
  return values;
}

app::AddressRecord withValues(const app::AddressRecord& record, const FieldValues& values) {
  app::AddressRecord out = record;
  for (int n = 0; n < app::kAddressFieldCount; ++n)
    putCut(app::fieldBytes(out, n), app::kAddressFields[n].size, values[n]);
  putCut(out.Notiz, sizeof out.Notiz, values[kNoteValue]);
  app::buildNameKey(out);
  return out;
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
