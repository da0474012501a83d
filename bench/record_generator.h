#pragma once
// Deterministic address records for the benchmark: 1065-byte records with the three keys of the
// address database (name key, postal code, matchcode), drawn from small skewed pools so that
// names and postal codes repeat as they do in a real address book.

#include <array>
#include <cstdint>
#include <random>
#include <string>

namespace venra::bench {

inline constexpr int kRecordSize = 1065;
inline constexpr int kMatchcodeOffset = 0;
inline constexpr int kMatchcodeLength = 39;
inline constexpr int kLastNameOffset = 40;
inline constexpr int kFirstNameOffset = 80;
inline constexpr int kStreetOffset = 131;
inline constexpr int kPostalCodeOffset = 171;
inline constexpr int kPostalCodeLength = 8;
inline constexpr int kTownOffset = 180;
inline constexpr int kNameKeyOffset = 620;
inline constexpr int kNameKeyLength = 42;
inline constexpr int kNoteOffset = 663;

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
