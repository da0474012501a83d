#pragma once
// The texts of an address as the synchronisation compares and merges them: the seventeen fields
// and the note, UTF-8, exactly as the record holds them (cut to its fields). Two records with
// equal values are the same contact for the server.

#include <array>
#include <string>

#include "app/address_record.h"

namespace venra::sync {

inline constexpr int kNoteValue = app::kAddressFieldCount;
inline constexpr int kValueCount = app::kAddressFieldCount + 1;
using FieldValues = std::array<std::string, kValueCount>;
using ChangedValues = std::array<bool, kValueCount>;

FieldValues valuesOf(const app::AddressRecord& record);
// The record with these values (each cut to its field), its other bytes kept.
app::AddressRecord withValues(const app::AddressRecord& record, const FieldValues& values);

// Which values differ.
ChangedValues changedValues(const FieldValues& before, const FieldValues& after);
bool anyChanged(const ChangedValues& changed);

}  // namespace venra::sync
