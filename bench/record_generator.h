#pragma once
// Deterministic address records for the benchmark: 1065-byte records with the three keys of the
// address database (name key, postal code, matchcode), drawn from small skewed pools so that
// names and postal codes repeat as they do in a real address book.

#include <array>
#include <cstddef>
#include <cstdint>
#include <random>
#include <string>

#include "app/address_record.h"

namespace venra::bench {

using app::AddressRecord;
using app::kAddressKeys;
using app::kAddressRecordSize;
using app::kMatchcodeIndex;
using app::kNameKeyIndex;
using app::kPostalCodeIndex;

using app::kTextFieldBytes;

// The address record's layout and keys, as the address book stores them.
inline constexpr int kRecordSize = kAddressRecordSize;
inline constexpr int kMatchcodeOffset = kAddressKeys[kMatchcodeIndex].offset;
inline constexpr int kMatchcodeLength = kAddressKeys[kMatchcodeIndex].length;
inline constexpr int kLastNameOffset = offsetof(AddressRecord, Nachname);
inline constexpr int kFirstNameOffset = offsetof(AddressRecord, Vorname);
inline constexpr int kStreetOffset = offsetof(AddressRecord, Strasse);
inline constexpr int kPostalCodeOffset = kAddressKeys[kPostalCodeIndex].offset;
inline constexpr int kPostalCodeLength = kAddressKeys[kPostalCodeIndex].length;
inline constexpr int kTownOffset = offsetof(AddressRecord, Ort);
inline constexpr int kNameKeyOffset = kAddressKeys[kNameKeyIndex].offset;
inline constexpr int kNameKeyLength = kAddressKeys[kNameKeyIndex].length;
inline constexpr int kNoteOffset = offsetof(AddressRecord, Notiz);
inline constexpr int kTextField = kTextFieldBytes;
inline constexpr int kPostalCodeField = sizeof(AddressRecord::Postleitzahl);
inline constexpr int kNameKeyField = sizeof(AddressRecord::nameKey);
inline constexpr int kNoteField = sizeof(AddressRecord::Notiz);

using Record = std::array<uint8_t, kRecordSize>;

// The text of a key field up to its terminator: what the stores index and compare.
std::string keyText(const Record& record, int offset, int length);

class RecordGenerator {
 public:
  explicit RecordGenerator(uint32_t seed) : random_(seed) {}
  // The next record of the sequence; the same seed gives the same sequence.
  Record next();
  // A matchcode different from the record's, for the rewrite phase.
  std::string otherMatchcode(const Record& record);
  // A three-letter prefix of a surname, as typed into a search.
  std::string namePrefix();
  uint32_t below(uint32_t bound) {
    return std::uniform_int_distribution<uint32_t>(0, bound - 1)(random_);
  }

 private:
  uint32_t skewed(uint32_t poolSize);
  std::mt19937 random_;
  uint32_t serial_ = 0;
};

void setText(Record& record, int offset, int fieldSize, const std::string& text);

}  // namespace venra::bench
