#pragma once
// A read-only memory map of an open database file, so that reading a record or node is a copy
// and not a system call. Writes never go through it: they take the journal's write path (pwrite),
// and the map shows the file as those writes left it. It covers the file as long as it was when
// mapped and is made again, longer, when a read goes past it.

#include <cstddef>
#include <cstdint>
#include <span>

namespace venra::engine {

// The first bytes of a file mapped shared into memory, let go (munmap) when the owner goes: the
// one piece under the database files' read maps and the journal's write map.
class MappedBytes {
 public:
  MappedBytes() = default;
  MappedBytes(const MappedBytes&) = delete;
  MappedBytes& operator=(const MappedBytes&) = delete;
  MappedBytes(MappedBytes&& other) noexcept { *this = static_cast<MappedBytes&&>(other); }
  MappedBytes& operator=(MappedBytes&& other) noexcept;
  ~MappedBytes() { reset(); }

  // Maps the file's first size bytes (writable: for writing as well), in place of what was
  // mapped before; false when it cannot (nothing is mapped then).
  bool map(int fd, size_t size, bool writable);
  void reset();
  uint8_t* data() const { return bytes_; }
  size_t size() const { return size_; }

 private:
  uint8_t* bytes_ = nullptr;
  size_t size_ = 0;
};

class FileMap {
 public:
  // Copies the bytes at offset into out when they lie within the file (mapping it again when
  // fileLength, the file's length as this process knows it, reaches past the map); false when
  // the map cannot serve them (the caller then reads them from the file).
  bool read(int fd, uint64_t fileLength, uint64_t offset, std::span<uint8_t> out);
  // Lets go of the map (the file's length may shrink, or the file closes).
  void reset() { bytes_.reset(); }

 private:
  MappedBytes bytes_;
};

}  // namespace venra::engine
