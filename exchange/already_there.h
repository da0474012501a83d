#pragma once
// Whether an imported address is in the address book already: a record equal to it in every
// part that the import fills, or (for a card) a record whose card carries the same UID. The
// imports ask it for each line or card and skip what it knows; what they add, it learns, so a
// file holding one address twice adds it once. No Qt here.

#include <bitset>
#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_set>

#include "app/address_record.h"
#include "app/record_walk.h"

namespace venra::exchange {

// The parts of a record a comparison looks at: fields by their numbers, and the note.
struct RecordParts {
  std::bitset<app::kAddressFieldCount> fields;
  bool note = false;
  static RecordParts all() {
    RecordParts parts;
    parts.fields.set();
    parts.note = true;
    return parts;
  }
};

class AlreadyThere {
 public:
  explicit AlreadyThere(RecordParts parts) : parts_(parts) {}

  // Learns a record (and its card's UID, where it has one).
  void add(const app::AddressRecord& record, std::string_view uid = {});
  // Learns every address record of the open database (matchcode catalogue records left out),
  // walking the engine's selected index; uidOf gives each record's UID by its number (may be
  // empty). False when the walk failed (what was read so far is known).
  template <typename UidOf>
  bool addStore(int16_t handle, UidOf uidOf);

  bool hasRecord(const app::AddressRecord& record) const;
  bool hasUid(std::string_view uid) const;
  std::size_t size() const { return records_.size(); }
  // The same by a record's digest, for a caller that asks and then learns one record.
  uint64_t digest(const app::AddressRecord& record) const;
  bool hasDigest(uint64_t digest) const { return records_.count(digest) != 0; }
  void addDigest(uint64_t digest) { records_.insert(digest); }
  // Room for this many more records (at most kMaxReserved), so that learning them does not
  // rehash again and again.
  void reserve(std::size_t more);

 private:
  RecordParts parts_;
  // 64-bit digests of the compared parts: two different records share one with a chance of
  // about one in 2^64 per pair.
  std::unordered_set<uint64_t> records_;
  std::unordered_set<std::string> uids_;
};

template <typename UidOf>
bool AlreadyThere::addStore(int16_t handle, UidOf uidOf) {
  return app::walkAddressRecords(handle, [&](const app::AddressRecord& record, int32_t number) {
    add(record, uidOf(record, number));
  });
}

}  // namespace venra::exchange
