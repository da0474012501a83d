#pragma once
// The journal file written through a shared memory map, so that putting down its entries and
// its commit mark is a copy and not a system call; a killed process leaves the bytes in the
// file all the same, and a sync of the file makes them durable. The file is given its blocks
// ahead (fallocate), so that a write into the map never meets a full disk: it stays as long as
// the longest interval needed, zeros after the entries (which end the journal for recovery).

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>

#include "engine/file_map.h"

namespace venra::engine {

class JournalMap {
 public:
  // Writes the bytes at offset of the journal file (through the I/O seam, as every change);
  // false when the file cannot take them.
  bool write(int fd, const std::string& name, uint64_t offset, std::span<const uint8_t> bytes);
  // Lets go of the map: before the file is cut, closed or removed.
  void reset() { bytes_.reset(); }

 private:
  bool reserve(int fd, const std::string& name, uint64_t end);

  MappedBytes bytes_;
  bool unmappable_ = false;  // the file system cannot allocate ahead: plain writes instead
  bool faulted_ = false;     // cut short from outside: its entries are gone, no write goes on
};

}  // namespace venra::engine
