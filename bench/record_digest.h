#pragma once
// A running checksum of what a phase gives back (records, counts), so that the stores' results
// can be compared byte for byte and not only by their number.

#include <cstdint>
#include <cstring>
#include <span>

namespace venra::bench {

class Digest {
 public:
  // Eight bytes a step (a record costs far less than the operation that gave it); the length
  // counts too, so that items do not run into each other.
  void add(std::span<const uint8_t> bytes) {
    size_t i = 0;
    for (; i + 8 <= bytes.size(); i += 8) {
      uint64_t word;
      std::memcpy(&word, bytes.data() + i, 8);
      mix(word);
    }
    uint64_t tail = 0;
    std::memcpy(&tail, bytes.data() + i, bytes.size() - i);
    mix(tail ^ (static_cast<uint64_t>(bytes.size()) << 56));
  }
  void add(int64_t number) { mix(static_cast<uint64_t>(number)); }
  uint64_t value() const { return value_; }

 private:
  void mix(uint64_t word) {
    value_ = (value_ ^ word) * 0x9E3779B97F4A7C15ull;
    value_ ^= value_ >> 29;
  }
  uint64_t value_ = 0xCBF29CE484222325ull;
};

}  // namespace venra::bench
