#include "engine/journal_file.h"

#include <fcntl.h>

#include <cerrno>
#include <cstring>

#include "engine/file_io.h"
#include "engine/io_seam.h"
#include "engine/map_guard.h"

namespace venra::engine {
namespace {

// The journal grows in steps of at least this, and at least doubles.
constexpr size_t kJournalStep = size_t{64} << 10;

}  // namespace

bool JournalMap::reserve(int fd, const std::string& name, uint64_t end) {
  if (end <= bytes_.size()) return true;
  size_t wanted = bytes_.size() * 2;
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
  if (!bytes_.map(fd, wanted, true)) unmappable_ = true;
  return true;
}

bool JournalMap::write(int fd, const std::string& name, uint64_t offset,
                       std::span<const uint8_t> bytes) {
  const uint64_t end = offset + bytes.size();
  if (faulted_) return failed();
  if (!unmappable_ && !reserve(fd, name, end)) return false;
  if (unmappable_) return writeFileBytes(fd, name, offset, bytes);
  if (ioTearsNext()) {
    copyGuarded(bytes_.data() + offset, bytes.data(), bytes.size() / 2);
    engine().seam.tornWrite = false;  // only the one write is torn
  }
  if (!ioChange(IoKind::Write, name, offset, false, bytes)) return failed();
  if (copyGuarded(bytes_.data() + offset, bytes.data(), bytes.size())) return true;
  // Cut short from outside (or an I/O error): what it held before is gone with its pages.
  faulted_ = true;
  reset();
  return failed();
}

}  // namespace venra::engine
