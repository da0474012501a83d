#include "import/import_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

namespace venra::import {

ImportFile::ImportFile(const std::string& path) {
  fd_ = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  // Only a regular file is read: a folder or a device would never end.
  struct stat info {};
  if (fd_ >= 0 && (::fstat(fd_, &info) != 0 || !S_ISREG(info.st_mode))) {
    ::close(fd_);
    fd_ = -1;
  }
}

ImportFile::~ImportFile() {
  if (fd_ >= 0) ::close(fd_);
}

std::size_t ImportFile::read(std::span<uint8_t> buffer) {
  if (fd_ < 0) return 0;
  for (;;) {
    const ssize_t n = ::read(fd_, buffer.data(), buffer.size());
    if (n >= 0) return static_cast<std::size_t>(n);
    if (errno != EINTR) {
      ::close(fd_);
      fd_ = -1;
      return 0;
    }
  }
}

}  // namespace venra::import
