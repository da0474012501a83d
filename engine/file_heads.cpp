#include "engine/file_heads.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/uio.h>
#include <unistd.h>

#include <cstdint>
#include <string>

#include "engine/database_table.h"
#include "engine/engine_limits.h"

namespace venra::engine {
namespace {

// The header and, in the data file, the header record after it lie in the first page.
constexpr off_t kHeadBytes = 4096;

// Opens the named file to ask for its first page; -1 when it is missing or not a regular file.
int openToAsk(const std::string& name) {
  const int fd = ::open(name.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
  struct stat info {};
  if (fd >= 0 && (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode))) {
    ::close(fd);
    return -1;
  }
  return fd;
}

void askForHead(int fd) { ::posix_fadvise(fd, 0, kHeadBytes, POSIX_FADV_WILLNEED); }

// Whether the file's first page is in the page cache: a read that may not wait for the disk
// tells. (Where it is not, the read asks for that page alone: no read-ahead on this descriptor.)
bool headCached(int fd) {
  ::posix_fadvise(fd, 0, 0, POSIX_FADV_RANDOM);
  uint8_t first = 0;
  iovec into{&first, 1};
  return ::preadv2(fd, &into, 1, 0, RWF_NOWAIT) == 1;
}

}  // namespace

bool prefetchFileHeads(const char* baseName) {
  const int data = openToAsk(dataFileName(baseName));
  if (data < 0) return false;
  // A data file whose header is in the page cache was opened or written lately: so were the
  // rest, and asking would cost more than it saves.
  const bool cached = headCached(data);
  if (!cached) askForHead(data);
  ::close(data);
  for (int k = 0; k < kMaxIndices && !cached; ++k) {
    const int index = openToAsk(indexFileName(baseName, k));
    if (index < 0) break;
    askForHead(index);
    ::close(index);
  }
  return !cached;
}

}  // namespace venra::engine
