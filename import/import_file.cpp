#include "import/import_file.h"

#include <unistd.h>

#include <cerrno>

namespace venra::import {

// Only a regular file is read: a FIFO would hang the open or the reads, a device or a folder
// would never end.
ImportFile::ImportFile(const std::string& path) : file_(platform::openForReading(path)) {}

std::size_t ImportFile::read(std::span<uint8_t> buffer) {
  if (!file_.isOpen()) return 0;
  for (;;) {
    const ssize_t n = ::read(file_.fd(), buffer.data(), buffer.size());
    if (n >= 0) return static_cast<std::size_t>(n);
    if (errno != EINTR) {
      file_.close();
      return 0;
    }
  }
}

}  // namespace venra::import
