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

namespace venra::engine {

class JournalMap {
 public:
  JournalMap() = default;
  JournalMap(const JournalMap&) = delete;
  JournalMap& operator=(const JournalMap&) = delete;
  JournalMap(JournalMap&& other) noexcept { *this = static_cast<JournalMap&&>(other); }
  JournalMap& operator=(JournalMap&& other) noexcept;
  ~JournalMap() { reset(); }

  // Writes the bytes at offset of the journal file (through the I/O seam, as every change);
  // false when the file cannot take them.
  bool write(int fd, const std::string& name, uint64_t offset, std::span<const uint8_t> bytes);
  // Lets go of the map: before the file is cut, closed or removed.
  void reset();

 private:
  bool reserve(int fd, const std::string& name, uint64_t end);

  uint8_t* bytes_ = nullptr;
  size_t size_ = 0;
  bool unmappable_ = false;  // the file system cannot allocate ahead: plain writes instead
};

}  // namespace venra::engine
