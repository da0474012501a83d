/*
 * Ranks index keys by text and, where that ties in an index with duplicates, by sequence number.
 * The insert compare also writes a fresh number into the caller's key at its first tie. Later
 * compares with that key then find it set and order by number.
 */
#include "engine/key_compare.h"

#include <cstring>

#include "engine/byte_codec.h"

namespace venra::engine {

namespace {

// Whether one of the eight bytes of word is zero.
constexpr bool hasZeroByte(uint64_t word) {
  // Subtracting 1 from 0x00 borrows into the top bit; ~word rules out bytes that already had it,
  // such as 0x81.
  return ((word - 0x0101010101010101ull) & ~word & 0x8080808080808080ull) != 0;
}

}  // namespace

int textCompare(const uint8_t* a, const uint8_t* b, int length) {
  int i = 0;
  // Eight bytes a step while they are the same: equal texts that end within them are equal.
  for (; i + 8 <= length; i += 8) {
    uint64_t x = 0;
    uint64_t y = 0;
    std::memcpy(&x, a + i, 8);
    std::memcpy(&y, b + i, 8);
    // The byte loop below finds the first difference, or a shared terminator ahead of it.
    if (x != y) break;
    if (hasZeroByte(x)) return 0;
  }
  for (; i < length; ++i) {
    if (a[i] != b[i]) return a[i] - b[i];
    if (a[i] == 0) return 0;
  }
  return 0;
}

uint32_t sequenceNumber(const FileSlot& slot, const uint8_t* key) {
  return getBe24(key + slot.size - kSequenceBytes);
}

void setSequenceNumber(const FileSlot& slot, uint8_t* key, uint32_t number) {
  putBe24(key + slot.size - kSequenceBytes, number);
}

int keyCompare(const FileSlot& slot, const uint8_t* a, const uint8_t* b) {
  int c = textCompare(a, b, userLength(slot));
  if (c != 0 || slot.duplicates == 0) return c;
  uint32_t sa = sequenceNumber(slot, a);
  uint32_t sb = sequenceNumber(slot, b);
  return sa < sb ? -1 : (sa > sb ? 1 : 0);
}

int insertCompare(FileSlot& slot, uint8_t* inserting, const uint8_t* stored, bool& exhausted) {
  int c = textCompare(inserting, stored, userLength(slot));
  if (c != 0 || slot.duplicates == 0) return c;
  if (sequenceNumber(slot, inserting) == 0) {
    if (slot.lastSequence >= kMaxSequenceNumber) {
      exhausted = true;
      return 1;
    }
    // With lastSequence at 7 the key becomes number 8 and goes right of its equal.
    setSequenceNumber(slot, inserting, ++slot.lastSequence);
    return 1;
  }
  return keyCompare(slot, inserting, stored);
}

}  // namespace venra::engine
