#include "engine/file_map.h"

#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstring>

#include "engine/map_guard.h"

namespace venra::engine {
namespace {

constexpr size_t kMappedWriteBytes = 4096;  // the longest write that goes through the map

uint64_t pageBytes() {
  static const uint64_t bytes = static_cast<uint64_t>(::sysconf(_SC_PAGESIZE));
  return bytes;
}

}  // namespace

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
  // Records and nodes are reached at random: a first fault reads its page alone, not the
  // device's read-ahead (megabytes) around it, so that a cold open reads what it uses.
  ::madvise(at, size, MADV_RANDOM);
  bytes_ = static_cast<uint8_t*>(at);
  size_ = size;
  return true;
}

bool FileMap::mapsAsFar(int fd, uint64_t length) {
  if (length <= bytes_.size()) return true;
  // Twice as far as the file reaches, so that a growing file is not mapped again at every step.
  const uint64_t size = std::max<uint64_t>(length * 2, uint64_t{64} << 20);
  verified_ = 0;
  return size <= SIZE_MAX / 2 && bytes_.map(fd, static_cast<size_t>(size), true);
}

uint8_t* FileMap::reach(int fd, uint64_t onDisk, uint64_t end) {
  if (end > onDisk) return nullptr;
  if (end > verified_) {
    // A page past the file's end would fault: the file must reach end.
    struct stat info {};
    if (::fstat(fd, &info) != 0 || static_cast<uint64_t>(info.st_size) < end) return nullptr;
    if (!mapsAsFar(fd, static_cast<uint64_t>(info.st_size))) return nullptr;
    verified_ = static_cast<uint64_t>(info.st_size);
  }
  return bytes_.data();
}

MapCopy FileMap::holdsAppended(int fd, uint64_t at, uint8_t expected, uint64_t end) {
  if (at >= end || !mapsAsFar(fd, end)) return MapCopy::Declined;
  uint8_t found = 0;
  if (!copyGuarded(&found, bytes_.data() + at, 1)) {
    reset();
    return MapCopy::Faulted;
  }
  // The reads still look at the file before they go past what was last seen of it: one cut
  // short since may end within a page, where the map shows zeros instead of faulting.
  return found == expected ? MapCopy::Done : MapCopy::Faulted;
}

bool FileMap::keptBeforeLastPage(uint64_t end) {
  if (end == 0 || end > bytes_.size()) return false;
  const uint64_t lastPage = (end - 1) / pageBytes() * pageBytes();
  uint8_t probe = 0;
  return writtenEnd_ <= lastPage && copyGuarded(&probe, bytes_.data() + end - 1, 1);
}

MapCopy FileMap::read(int fd, uint64_t onDisk, uint64_t offset, std::span<uint8_t> out) {
  uint64_t end = offset + out.size();
  if (end < offset) return MapCopy::Declined;
  uint8_t* bytes = reach(fd, onDisk, end);
  if (bytes == nullptr) return MapCopy::Declined;
  if (coldReads_ > 0 && !out.empty()) {
    --coldReads_;
    const uint64_t first = offset / pageBytes() * pageBytes();
    if (end - first > pageBytes()) ::madvise(bytes + first, end - first, MADV_WILLNEED);
  }
  if (copyGuarded(out.data(), bytes + offset, out.size())) return MapCopy::Done;
  reset();  // looked at afresh next time
  return MapCopy::Faulted;
}

MapCopy FileMap::write(int fd, uint64_t onDisk, uint64_t offset, std::span<const uint8_t> bytes) {
  uint64_t end = offset + bytes.size();
  if (end < offset || bytes.size() > kMappedWriteBytes) return MapCopy::Declined;
  uint8_t* mapped = reach(fd, onDisk, end);
  if (mapped == nullptr) return MapCopy::Declined;
  writtenEnd_ = std::max(writtenEnd_, end);
  if (copyGuarded(mapped + offset, bytes.data(), bytes.size())) return MapCopy::Done;
  reset();
  return MapCopy::Faulted;
}

}  // namespace venra::engine
