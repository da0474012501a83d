#include "engine/journal_file.h"

#include <fcntl.h>
#include <sys/mman.h>

#include <cerrno>
#include <cstring>

#include "engine/file_io.h"
#include "engine/io_seam.h"

namespace venra::engine {
namespace {

// The journal grows in steps of at least this, and at least doubles.
constexpr size_t kJournalStep = size_t{64} << 10;

}  // namespace

JournalMap& JournalMap::operator=(JournalMap&& other) noexcept {
  if (this != &other) {
    reset();
    bytes_ = other.bytes_;
    size_ = other.size_;
    unmappable_ = other.unmappable_;
    other.bytes_ = nullptr;
    other.size_ = 0;
  }
  return *this;
}

void JournalMap::reset() {
  if (bytes_ != nullptr) ::munmap(bytes_, size_);
  bytes_ = nullptr;
  size_ = 0;
}

bool JournalMap::reserve(int fd, const std::string& name, uint64_t end) {
  if (end <= size_) return true;
  size_t wanted = size_ * 2;
  if (wanted < end)
    wanted = static_cast<size_t>((end + kJournalStep - 1) / kJournalStep * kJournalStep);
  reset();
  if (!ioChange(IoKind::Truncate, name, wanted)) return failed();
  int error = ::posix_fallocate(fd, 0, static_cast<off_t>(wanted));
  if (error == EOPNOTSUPP || error == ENOSYS || error == EINVAL) {
    unmappable_ = true;
    return true;
  }
  if (error != 0) return failed();  // a full disk or the size limit: nothing was written
  void* at = ::mmap(nullptr, wanted, PROT_READ | PROT_WRITE, MAP_SHARED, fd, 0);
  if (at == MAP_FAILED) {
    unmappable_ = true;
    return true;
  }
  bytes_ = static_cast<uint8_t*>(at);
  size_ = wanted;
  return true;
}

bool JournalMap::write(int fd, const std::string& name, uint64_t offset,
                       std::span<const uint8_t> bytes) {
  const uint64_t end = offset + bytes.size();
  if (!unmappable_ && !reserve(fd, name, end)) return false;
  if (unmappable_) return writeFileBytes(fd, name, offset, bytes);
  if (ioTearsNext()) {
    std::memcpy(bytes_ + offset, bytes.data(), bytes.size() / 2);
    engine().seam.tornWrite = false;  // only the one write is torn
  }
  if (!ioChange(IoKind::Write, name, offset, false, bytes)) return failed();
  std::memcpy(bytes_ + offset, bytes.data(), bytes.size());
  return true;
}

}  // namespace venra::engine
