#pragma once
// Positioned reads and writes of whole byte ranges. Every byte the engine writes into one of its
// open files goes through writeSlotBytes.

#include <cstdint>
#include <span>

#include "engine/engine_state.h"

namespace venra::engine {

// Reads out.size() bytes at offset; false when fewer come.
bool readExact(int fd, uint64_t offset, std::span<uint8_t> out);
// Writes all bytes at offset of the slot's file and keeps the slot's file length up to date;
// false when fewer are written.
bool writeSlotBytes(FileSlot& slot, uint64_t offset, std::span<const uint8_t> bytes);
// Writes all bytes at offset of a file that is not in a slot (a file being created).
bool writeExact(int fd, uint64_t offset, std::span<const uint8_t> bytes);

// File offset of record n of a file with the given record bytes.
inline uint64_t recordOffset(int32_t n, uint16_t recordBytes) {
  return static_cast<uint64_t>(n - 1) * recordBytes + kHeaderBytes;
}

}  // namespace venra::engine
