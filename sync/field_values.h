#pragma once
// The texts of an address as the synchronisation compares and merges them: the seventeen fields
// and the note, in Unicode (UTF-8) as the address book holds them (cut to the characters of
// each field). Two addresses with equal values are the same contact for the server.

#include <array>
#include <string>

#include "app/address_record.h"
#include "unitext/address_text.h"

namespace venra::sync {

inline constexpr int kNoteValue = app::kAddressFieldCount;
inline constexpr int kValueCount = app::kAddressFieldCount + 1;
using FieldValues = std::array<std::string, kValueCount>;
using ChangedValues = std::array<bool, kValueCount>;

FieldValues valuesOf(const unitext::AddressText& text);
unitext::AddressText textOf(const FieldValues& values);
// The record rendering these values (each cut to its field), its other bytes kept.
app::AddressRecord withValues(const app::AddressRecord& record, const FieldValues& values);

// What a record holds, as one number: the hash of its bytes' texts when they hold the values
// exactly, else of the values (a record changed only in letters Windows-1252 cannot hold
// counts as changed).
uint64_t valuesHash(const app::AddressRecord& record, const FieldValues& values);

// Which values differ.
ChangedValues changedValues(const FieldValues& before, const FieldValues& after);
bool anyChanged(const ChangedValues& changed);

}  // namespace venra::sync
