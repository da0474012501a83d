#pragma once
// The order of keys in one index: the user part compared as text of unsigned bytes, then, in an
// index with duplicates, the 24-bit big-endian sequence number in the key's last 3 bytes.

#include <cstdint>

#include "engine/engine_state.h"

namespace venra::engine {

// Keys keep sequence numbers in 24 bits, so an index gives out at most this many.
inline constexpr uint32_t kMaxSequenceNumber = 0xFFFFFF;

// Compares at most length bytes as unsigned; stops at a terminator both share, so the bytes
// after it never count.
int textCompare(const uint8_t* a, const uint8_t* b, int length);

// Bytes of a stored key that come from the record: the key length minus the sequence number.
inline int userLength(const FileSlot& slot) {
  return slot.duplicates != 0 ? slot.size - kSequenceBytes : slot.size;
}
uint32_t sequenceNumber(const FileSlot& slot, const uint8_t* key);
void setSequenceNumber(const FileSlot& slot, uint8_t* key, uint32_t number);

// Tree order of two stored keys (searches, steps): negative, 0 or positive.
int keyCompare(const FileSlot& slot, const uint8_t* a, const uint8_t* b);
// The compare of lioInsert's descent. When the key being inserted still has sequence number 0
// and meets an equal user part, it gets the index's next sequence number and is the greater.
// When no number is left (24 bits), `exhausted` is raised instead.
int insertCompare(FileSlot& slot, uint8_t* inserting, const uint8_t* stored, bool& exhausted);

}  // namespace venra::engine
