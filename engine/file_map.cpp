#include "engine/file_map.h"

#include <sys/mman.h>
#include <sys/stat.h>

#include <cstring>

namespace venra::engine {

FileMap& FileMap::operator=(FileMap&& other) noexcept {
  if (this != &other) {
    reset();
    bytes_ = other.bytes_;
    size_ = other.size_;
    other.bytes_ = nullptr;
    other.size_ = 0;
  }
  return *this;
}

void FileMap::reset() {
  if (bytes_ != nullptr) ::munmap(const_cast<uint8_t*>(bytes_), size_);
  bytes_ = nullptr;
  size_ = 0;
}

bool FileMap::read(int fd, uint64_t fileLength, uint64_t offset, std::span<uint8_t> out) {
  uint64_t end = offset + out.size();
  if (end < offset || end > fileLength) return false;
  if (end > size_) {
    // Mapped no further than the file reaches on disk: a page past its end would fault.
    struct stat info {};
    if (::fstat(fd, &info) != 0 || static_cast<uint64_t>(info.st_size) < end) return false;
    reset();
    void* at = ::mmap(nullptr, static_cast<size_t>(info.st_size), PROT_READ, MAP_SHARED, fd, 0);
    if (at == MAP_FAILED) return false;
    bytes_ = static_cast<const uint8_t*>(at);
    size_ = static_cast<size_t>(info.st_size);
  }
  std::memcpy(out.data(), bytes_ + offset, out.size());
  return true;
}

}  // namespace venra::engine
