#pragma once
// The address database as the synchronisation sees it: every address record (catalogue
// records left out) by record number with its Unicode text (the text store beside the
// database), and the three changes a run makes. Additions are committed by the caller
// (unitext::commitWithText), always before the state that refers to them; a rewrite is
// committed at once.

#include <cstdint>
#include <map>
#include <string>

#include "app/address_record.h"
#include "sync/field_values.h"

namespace venra::sync {

struct LocalRecord {
  app::AddressRecord record{};
  FieldValues values;     // its text
  std::string picture;    // its picture by content (picture_digest.h)
  uint64_t textHash = 0;  // valuesHash
  uint64_t hash = 0;      // of text and picture
};
LocalRecord localRecord(const app::AddressRecord& record, const FieldValues& values,
                        const std::string& picture);
// The hash of a record's text and picture.
uint64_t recordHash(uint64_t textHash, const std::string& picture);

// Every address record that is not a catalogue record, by record number. False on a failure.
bool scanLocalRecords(int16_t handle, std::map<int32_t, LocalRecord>& out);
// Overwrites record `number` (whose stored contents are `stored`) with `record` and its text.
bool rewriteLocalRecord(int16_t handle, int32_t number, const app::AddressRecord& stored,
                        const LocalRecord& record);
// Adds the record with its text; its number, or 0 on a failure.
int32_t addLocalRecord(int16_t handle, const LocalRecord& record);
// Moves the record into the wastebasket (committed there and here), so that a contact deleted
// on the server can be brought back.
bool deleteLocalRecord(int16_t handle, int32_t number, const app::AddressRecord& stored);

}  // namespace venra::sync
