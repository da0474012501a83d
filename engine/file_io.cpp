#include "engine/file_io.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>

namespace venra::engine {

bool readExact(int fd, uint64_t offset, std::span<uint8_t> out) {
  size_t done = 0;
  while (done < out.size()) {
    ssize_t got =
        ::pread(fd, out.data() + done, out.size() - done, static_cast<off_t>(offset + done));
    if (got < 0 && errno == EINTR) continue;
    if (got <= 0) return false;
    done += static_cast<size_t>(got);
  }
  return true;
}

namespace {

// The node that the bytes [offset, offset + length) of an index file are exactly, or 0.
int32_t wholeNodeAt(const FileSlot& slot, uint64_t offset, size_t length) {
  if (offset < kHeaderBytes || length != slot.recordBytes || slot.recordBytes == 0) return 0;
  uint64_t from = offset - kHeaderBytes;
  if (from % slot.recordBytes != 0) return 0;
  uint64_t node = from / slot.recordBytes + 1;
  return node <= static_cast<uint64_t>(kMaxRecordNumber) ? static_cast<int32_t>(node) : 0;
}

// Forgets the node copies that the bytes [offset, offset + length) touch.
void dropNodeCopies(FileSlot& slot, uint64_t offset, size_t length) {
  uint64_t end = offset + length;
  if (end <= kHeaderBytes || length == 0 || slot.recordBytes == 0) return;
  uint64_t from = std::max<uint64_t>(offset, kHeaderBytes) - kHeaderBytes;
  uint64_t first = from / slot.recordBytes + 1;
  uint64_t last = (end - 1 - kHeaderBytes) / slot.recordBytes + 1;
  last = std::min<uint64_t>(last, static_cast<uint64_t>(kMaxRecordNumber));
  if (first > last) return;
  slot.nodeCopies->drop(static_cast<int32_t>(first), static_cast<int32_t>(last));
}

}  // namespace

bool failed() {
  engine().fileFailed = true;
  return false;
}

bool readSlotBytes(FileSlot& slot, uint64_t offset, std::span<uint8_t> out) {
  int32_t node = slot.nodeCopies != nullptr ? wholeNodeAt(slot, offset, out.size()) : 0;
  if (node != 0 && slot.nodeCopies->read(node, out)) return true;
  if (!readExact(slot.fd, offset, out)) return false;
  if (node != 0) slot.nodeCopies->store(node, out);
  return true;
}

int64_t fileLength(int fd) {
  struct stat info {};
  return ::fstat(fd, &info) == 0 ? static_cast<int64_t>(info.st_size) : -1;
}

bool writeFileBytes(int fd, const std::string& name, uint64_t offset,
                    std::span<const uint8_t> bytes) {
  bool growth = false;  // told to the seam's log only
  if (engine().seam.logging) {
    int64_t length = fileLength(fd);
    growth = length >= 0 && offset >= static_cast<uint64_t>(length);
  }
  if (ioTearsNext()) {
    ssize_t ignored = ::pwrite(fd, bytes.data(), bytes.size() / 2, static_cast<off_t>(offset));
    (void)ignored;
    engine().seam.tornWrite = false;  // only the one write is torn
  }
  if (!ioChange(IoKind::Write, name, offset, growth)) return failed();
  size_t done = 0;
  while (done < bytes.size()) {
    ssize_t put =
        ::pwrite(fd, bytes.data() + done, bytes.size() - done, static_cast<off_t>(offset + done));
    if (put < 0 && errno == EINTR) continue;
    if (put <= 0) return failed();  // a full disk (ENOSPC), the size limit (EFBIG), EIO
    done += static_cast<size_t>(put);
  }
  return true;
}

bool writeSlotBytes(FileSlot& slot, uint64_t offset, std::span<const uint8_t> bytes) {
  if (slot.journal != nullptr && !journalBeforeWrite(*slot.journal, slot, offset, bytes.size())) {
    return false;
  }
  // Copies of what this write changes are stale from here on, even when it fails halfway.
  if (slot.nodeCopies != nullptr) dropNodeCopies(slot, offset, bytes.size());
  if (!writeFileBytes(slot.fd, slot.name, offset, bytes)) return false;
  if (slot.nodeCopies != nullptr) {
    if (int32_t node = wholeNodeAt(slot, offset, bytes.size())) slot.nodeCopies->store(node, bytes);
  }
  uint64_t end = offset + bytes.size();
  if (end > slot.length) slot.length = end;
  if (offset == 0 && bytes.size() == kHeaderBytes) {
    std::memcpy(slot.diskHeader, bytes.data(), kHeaderBytes);
  }
  if (end > kHeaderBytes && slot.recordBytes > 0) {
    uint64_t records = (end - kHeaderBytes) / slot.recordBytes;
    if (records > static_cast<uint64_t>(slot.fileRecords)) {
      slot.fileRecords = static_cast<int32_t>(records);
    }
  }
  return true;
}

int createFile(const std::string& name) {
  if (!ioChange(IoKind::Create, name)) {
    failed();
    return -1;
  }
  int fd = ::open(name.c_str(), O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
  if (fd < 0) {
    struct stat info {};
    if (errno == EEXIST && ::lstat(name.c_str(), &info) == 0 && !S_ISREG(info.st_mode)) {
      noteRefusal(name);
    }
    failed();
  }
  return fd;
}

void noteRefusal(const std::string& name) {
  std::snprintf(engine().fileRefusal, sizeof engine().fileRefusal,
                "%.90s is a link or special file", name.c_str());
}

int openRegularFile(const std::string& name, bool writable) {
  int fd = ::open(name.c_str(),
                  (writable ? O_RDWR : O_RDONLY) | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) {
    if (errno == ELOOP) noteRefusal(name);
    return -1;
  }
  struct stat info {};
  if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
    noteRefusal(name);
    ::close(fd);
    return -1;
  }
  // Regular files never block; the flag is cleared all the same so that nothing depends on it.
  ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
  return fd;
}

bool removeFile(const std::string& name) {
  if (!ioChange(IoKind::Remove, name)) return failed();
  return ::unlink(name.c_str()) == 0 || errno == ENOENT;
}

bool renameFile(const std::string& from, const std::string& to) {
  if (!ioChange(IoKind::Rename, from)) return failed();
  return std::rename(from.c_str(), to.c_str()) == 0;
}

bool truncateFile(int fd, const std::string& name, uint64_t length) {
  if (!ioChange(IoKind::Truncate, name, length)) return failed();
  return ::ftruncate(fd, static_cast<off_t>(length)) == 0 || failed();
}

bool syncFile(int fd, const std::string& name) {
  if (!ioSync(IoKind::Sync, name)) return failed();
  // data and the length; the times need not be durable
  return ::fdatasync(fd) == 0 || failed();
}

bool syncFolderOf(const std::string& name) {
  size_t slash = name.rfind('/');
  std::string folder = slash == std::string::npos ? "." : name.substr(0, slash + 1);
  if (!ioSync(IoKind::DirSync, folder)) return failed();
  int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return failed();
  bool ok = ::fsync(fd) == 0;
  ::close(fd);
  return ok || failed();
}

}  // namespace venra::engine
