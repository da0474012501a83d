#pragma once
// A running checksum of what a phase gives back (records, counts), so that the stores' results
// can be compared byte for byte and not only by their number.

#include <cstdint>
#include <span>

namespace venra::bench {

class Digest {
 public:
  void add(std::span<const uint8_t> bytes) {
    for (uint8_t b : bytes) value_ = (value_ ^ b) * 0x100000001B3ull;  // FNV-1a
    value_ = (value_ ^ 0xFF) * 0x100000001B3ull;  // the end of an item counts too
  }
  void add(int64_t number) {
    uint8_t bytes[8];
    for (int i = 0; i < 8; ++i) bytes[i] = static_cast<uint8_t>(number >> (8 * i));
    add(bytes);
  }
  uint64_t value() const { return value_; }

 private:
  uint64_t value_ = 0xCBF29CE484222325ull;
};

}  // namespace venra::bench
