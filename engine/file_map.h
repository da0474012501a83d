#pragma once
// A read-only memory map of an open database file, so that reading a record or node is a copy
// and not a system call. Writes never go through it: they take the journal's write path (pwrite),
// and the map shows the file as those writes left it. It covers the file as long as it was when
// mapped and is made again, longer, when a read goes past it.

#include <cstddef>
#include <cstdint>
#include <span>

namespace venra::engine {

class FileMap {
 public:
  FileMap() = default;
  FileMap(const FileMap&) = delete;
  FileMap& operator=(const FileMap&) = delete;
  FileMap(FileMap&& other) noexcept { *this = static_cast<FileMap&&>(other); }
  FileMap& operator=(FileMap&& other) noexcept;
  ~FileMap() { reset(); }

  // Copies the bytes at offset into out when they lie within the file (mapping it again when
  // fileLength, the file's length as this process knows it, reaches past the map); false when
  // the map cannot serve them (the caller then reads them from the file).
  bool read(int fd, uint64_t fileLength, uint64_t offset, std::span<uint8_t> out);
  // Lets go of the map (the file's length may shrink, or the file closes).
  void reset();

 private:
  const uint8_t* bytes_ = nullptr;
  size_t size_ = 0;
};

}  // namespace venra::engine
