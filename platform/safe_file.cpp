#include "platform/safe_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

namespace venra::platform {
namespace {

OpenResult failureOf(int error) {
  switch (error) {
    case ENOENT:
      return OpenResult::kMissing;
    case ELOOP:  // O_NOFOLLOW met a symbolic link
    case ENXIO:  // a FIFO without a reader, or a socket
    case ENODEV:
      return OpenResult::kNotRegular;
    default:
      return OpenResult::kFailed;
  }
}

// Takes the descriptor only when it names a regular file; switches blocking back on for it.
SafeFile regularOnly(int fd) {
  // errno still belongs to the open() that made `fd`, so it must be read before any other system
  // call.
  if (fd < 0) return SafeFile(-1, failureOf(errno));
  struct stat info {};
  // Asks about the opened file, not its name, so a change of the name after open() cannot alter
  // the answer.
  if (::fstat(fd, &info) != 0) {
    ::close(fd);
    return SafeFile(-1, OpenResult::kFailed);
  }
  if (!S_ISREG(info.st_mode)) {
    ::close(fd);
    return SafeFile(-1, OpenResult::kNotRegular);
  }
  const int flags = ::fcntl(fd, F_GETFL);
  if (flags >= 0) ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK);
  return SafeFile(fd, OpenResult::kOpened);
}

}  // namespace

SafeFile& SafeFile::operator=(SafeFile&& other) noexcept {
  // Moving an object onto itself would otherwise close the descriptor it is meant to keep.
  if (this != &other) {
    reset();
    fd_ = other.fd_;
    result_ = other.result_;
    other.fd_ = -1;
  }
  return *this;
}

void SafeFile::reset() {
  if (fd_ >= 0) ::close(fd_);
  fd_ = -1;
}

bool SafeFile::close() {
  if (fd_ < 0) return false;
  const int result = ::close(fd_);
  // Cleared whether or not close() succeeded, so the destructor cannot close the same number
  // again, which may by then belong to another file.
  fd_ = -1;
  return result == 0;
}

SafeFile openForWriting(const std::string& path, WriteMode mode, mode_t permissions) {
  // Non-blocking so that a FIFO cannot hold the open; emptied only after the check, so that
  // nothing but a regular file is ever cut.
  int flags = O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK;
  // Truncating needs only write permission; the other two modes also need permission to read.
  flags |= mode == WriteMode::kCreateTruncate ? O_WRONLY : O_RDWR;
  if (mode != WriteMode::kExisting) flags |= O_CREAT;
  SafeFile file = regularOnly(::open(path.c_str(), flags, permissions));
  if (file.isOpen() && mode == WriteMode::kCreateTruncate && ::ftruncate(file.fd(), 0) != 0) {
    // Leaving here destroys `file`, which closes the descriptor.
    return SafeFile(-1, OpenResult::kFailed);
  }
  return file;
}

SafeFile openForReading(const std::string& path) {
  return regularOnly(::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK));
}

// A short count means end of file or an error, without telling which. Asking for 10 bytes at
// offset 95 of a 100-byte file moves 5, then reads 0 at offset 100 and returns 5.
std::size_t readAt(const SafeFile& file, std::span<uint8_t> bytes, off_t offset) {
  std::size_t done = 0;
  while (done < bytes.size()) {
    const ssize_t n = ::pread(file.fd(), bytes.data() + done, bytes.size() - done,
                              offset + static_cast<off_t>(done));
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    done += static_cast<std::size_t>(n);
  }
  return done;
}

std::size_t writeAt(const SafeFile& file, std::span<const uint8_t> bytes, off_t offset) {
  std::size_t done = 0;
  while (done < bytes.size()) {
    const ssize_t n = ::pwrite(file.fd(), bytes.data() + done, bytes.size() - done,
                               offset + static_cast<off_t>(done));
    if (n < 0 && errno == EINTR) continue;
    // Stopping at 0 as well keeps the loop from spinning when nothing more is taken.
    if (n <= 0) break;
    done += static_cast<std::size_t>(n);
  }
  return done;
}

bool writeAll(const SafeFile& file, std::string_view bytes) {
  // Needed for empty input, which would otherwise report success on a file that is not open.
  if (!file.isOpen()) return false;
  while (!bytes.empty()) {
    const ssize_t n = ::write(file.fd(), bytes.data(), bytes.size());
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    bytes.remove_prefix(static_cast<std::size_t>(n));
  }
  return true;
}

std::optional<std::string> readWholeFile(const std::string& path, std::size_t maxBytes) {
  SafeFile file = openForReading(path);
  if (!file.isOpen()) return std::nullopt;
  std::string bytes;
  char buffer[64 * 1024];
  for (;;) {
    const ssize_t n = ::read(file.fd(), buffer, sizeof buffer);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return std::nullopt;
    if (n == 0) return bytes;
    // Checked before appending and against the bytes really read, so a file that grows meanwhile
    // is caught too; exactly maxBytes is still accepted.
    if (bytes.size() + static_cast<std::size_t>(n) > maxBytes) return std::nullopt;
    bytes.append(buffer, static_cast<std::size_t>(n));
  }
}

bool writeWholeFile(const std::string& path, std::string_view bytes) {
  SafeFile file = openForWriting(path, WriteMode::kCreateTruncate);
  const bool written = writeAll(file, bytes);
  // close() stands first so that it runs, and its failure counts, even after a failed write. The
  // old contents are gone by then, so a failure can leave the file empty or partly written.
  return file.close() && written;
}

bool usableAsOwnFile(const std::string& path) {
  struct stat info {};
  // lstat() looks at a link itself, so a link is refused even when it leads to a regular file.
  // Errors other than a missing name also answer false.
  if (::lstat(path.c_str(), &info) != 0) return errno == ENOENT;
  return S_ISREG(info.st_mode);
}

bool syncFolderOf(const std::string& path) {
  const std::size_t slash = path.rfind('/');
  const std::string folder = slash == std::string::npos ? "." : slash == 0 ? "/" : path.substr(0, slash);
  const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return false;
  const bool synced = ::fsync(fd) == 0;
  ::close(fd);
  return synced;
}

std::string replacementName(const std::string& path) { return path + ".neu"; }

bool replaceFile(const std::string& path, const std::function<bool(const SafeFile&)>& write,
                 mode_t permissions) {
  const std::string temp = replacementName(path);
  if (!usableAsOwnFile(path) || !usableAsOwnFile(temp)) return false;
  ::unlink(temp.c_str());  // what a run that stopped while replacing left
  SafeFile file =
      regularOnly(::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC,
                         permissions));
  bool ok = file.isOpen() && write(file) && ::fsync(file.fd()) == 0;
  ok = file.close() && ok;
  ok = ok && ::rename(temp.c_str(), path.c_str()) == 0;
  if (!ok) {
    ::unlink(temp.c_str());
    return false;
  }
  return syncFolderOf(path);
}

bool replaceWholeFile(const std::string& path, std::string_view bytes, mode_t permissions) {
  return replaceFile(path, [bytes](const SafeFile& file) { return writeAll(file, bytes); },
                     permissions);
}

}  // namespace venra::platform
