#include "engine/file_map.h"

#include <sys/mman.h>
#include <sys/stat.h>

#include <cstring>

namespace venra::engine {

MappedBytes& MappedBytes::operator=(MappedBytes&& other) noexcept {
  if (this != &other) {
    reset();
    bytes_ = other.bytes_;
    size_ = other.size_;
    other.bytes_ = nullptr;
    other.size_ = 0;
  }
  return *this;
}

void MappedBytes::reset() {
  if (bytes_ != nullptr) ::munmap(bytes_, size_);
  bytes_ = nullptr;
  size_ = 0;
}

bool MappedBytes::map(int fd, size_t size, bool writable) {
  reset();
  int protection = writable ? PROT_READ | PROT_WRITE : PROT_READ;
  void* at = ::mmap(nullptr, size, protection, MAP_SHARED, fd, 0);
  if (at == MAP_FAILED) return false;
  bytes_ = static_cast<uint8_t*>(at);
  size_ = size;
  return true;
}

bool FileMap::read(int fd, uint64_t fileLength, uint64_t offset, std::span<uint8_t> out) {
  uint64_t end = offset + out.size();
  if (end < offset || end > fileLength) return false;
  if (end > bytes_.size()) {
    // Mapped no further than the file reaches on disk: a page past its end would fault.
    struct stat info {};
    if (::fstat(fd, &info) != 0 || static_cast<uint64_t>(info.st_size) < end) return false;
    if (!bytes_.map(fd, static_cast<size_t>(info.st_size), false)) return false;
  }
  std::memcpy(out.data(), bytes_.data() + offset, out.size());
  return true;
}

}  // namespace venra::engine
