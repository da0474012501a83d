#include "engine/file_io.h"

#include <fcntl.h>
#include <linux/magic.h>
#include <sys/stat.h>
#include <sys/statfs.h>
#include <sys/uio.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>

#include "engine/file_append.h"
#include "engine/held_writes.h"
#include "engine/room_ahead.h"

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

bool failed() {
  engine().fileFailed = true;
  return false;
}

namespace {

int16_t slotNumberOf(const FileSlot& slot) { return static_cast<int16_t>(&slot - engine().slots); }

// Whether a write held back by the slot's journal touches [offset, offset + length).
bool touchesHeld(const FileSlot& slot, uint64_t offset, size_t length) {
  return slot.journal != nullptr && heldTouches(*slot.journal, slotNumberOf(slot), offset, length);
}

// Lays the slot's held writes over bytes read at offset, so that a read sees them.
void overlaySlotHeld(const FileSlot& slot, uint64_t offset, std::span<uint8_t> out) {
  if (slot.journal != nullptr) overlayHeld(*slot.journal, slotNumberOf(slot), offset, out);
}

// Keeps the copy of the header as the file holds it up to date after bytes were written there
// (or a write that may have put down part of them failed).
void noteHeaderInFile(FileSlot& slot, uint64_t offset, std::span<const uint8_t> bytes, bool ok) {
  if (offset >= kHeaderBytes) return;
  if (ok && offset == 0 && bytes.size() == kHeaderBytes) {
    std::memcpy(slot.headerInFile, bytes.data(), kHeaderBytes);
    slot.headerInFileKnown = true;
  } else {
    slot.headerInFileKnown = false;
  }
}

// Bytes over the slot's file: through its map where the file already reaches (an overwrite, or
// room ahead) and may be written so, else with pwrite. Growth that starts past the file's
// end first fills the gap with zero bytes, so that the file never has a hole (which a write
// through the map would have to find room for).
bool writeSlotFile(FileSlot& slot, uint64_t offset, std::span<const uint8_t> bytes) {
  const bool growth = offset + bytes.size() > slot.roomAheadEnd;
  if (growth && offset == slot.roomAheadEnd && mayAppendFound(slot)) {
    return appendSlotFile(slot, bytes);
  }
  if (growth) {
    if (!fileEndsAsWritten(slot)) return failed();
    slot.endSeen = false;  // until the growth is down
  }
  if (offset > slot.roomAheadEnd) {
    if (!writeZeros(slot, slot.roomAheadEnd, offset)) return false;
    slot.roomAheadEnd = offset;
  }
  FileMap* map = slot.mapWrites ? &slot.map : nullptr;
  if (!writeFileBytes(slot.fd, slot.name, offset, bytes, map, slot.roomAheadEnd)) return false;
  slot.roomAheadEnd = std::max<uint64_t>(slot.roomAheadEnd, offset + bytes.size());
  if (growth) slot.endSeen = true;
  return true;
}

bool readFromFile(FileSlot& slot, uint64_t offset, std::span<uint8_t> out) {
  // Past the file's length lie only the zero bytes of the room ahead.
  uint64_t onDisk = std::min(slot.length, slot.roomAheadEnd);
  switch (slot.map.read(slot.fd, onDisk, offset, out)) {
    case MapCopy::Done:
      return true;
    case MapCopy::Declined:
      return readExact(slot.fd, offset, out);
    case MapCopy::Faulted:
      break;
  }
  return failed();
}

}  // namespace

bool readSlotBytes(FileSlot& slot, uint64_t offset, std::span<uint8_t> out) {
  if (!readFromFile(slot, offset, out)) {
    // Bytes past the file's end on disk may still be written by held writes.
    if (offset + out.size() > slot.length || !touchesHeld(slot, offset, out.size())) return false;
    std::memset(out.data(), 0, out.size());
    int64_t onDisk = fileLength(slot.fd);
    if (onDisk > 0 && static_cast<uint64_t>(onDisk) > offset) {
      size_t part = static_cast<size_t>(std::min<uint64_t>(out.size(), onDisk - offset));
      if (!readExact(slot.fd, offset, out.first(part))) return false;
    }
  }
  overlaySlotHeld(slot, offset, out);
  return true;
}

bool overwritesNeedNoRoom(int fd, uint64_t length) {
  struct statfs fs {};
  if (::fstatfs(fd, &fs) != 0) return false;
  if (fs.f_type != EXT4_SUPER_MAGIC && fs.f_type != TMPFS_MAGIC) return false;
  off_t hole = ::lseek(fd, 0, SEEK_HOLE);
  return hole >= 0 && static_cast<uint64_t>(hole) >= length;
}

int64_t fileLength(int fd) {
  // The end of an open regular file, by a seek (every read and write names its offset, so the
  // position is free): about a third of what an fstat costs, and commits look at it per file.
  const off_t end = ::lseek(fd, 0, SEEK_END);
  return end >= 0 ? static_cast<int64_t>(end) : -1;
}

namespace {

// Whether the I/O seam lets the write happen (a test may tear it or refuse it); logs it.
bool seamAllowsWrite(int fd, const std::string& name, uint64_t offset,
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
  return ioChange(IoKind::Write, name, offset, growth, bytes) || failed();
}

// Writes every byte at offset, or, atEnd, where the file really ends (offset: where that is
// expected), which a kernel without per-write appends does after looking that it ends there.
bool putBytes(int fd, uint64_t offset, std::span<const uint8_t> bytes, bool atEnd) {
  static bool appendsRefused = false;  // the kernel knows no RWF_APPEND
  size_t done = 0;
  while (done < bytes.size()) {
    const off_t at = static_cast<off_t>(offset + done);
    ssize_t put = 0;
    if (atEnd && !appendsRefused) {
      iovec rest{const_cast<uint8_t*>(bytes.data() + done), bytes.size() - done};
      put = ::pwritev2(fd, &rest, 1, at, RWF_APPEND);
      if (put < 0 && errno == EOPNOTSUPP) {
        appendsRefused = true;
        if (fileLength(fd) != at) return failed();
        continue;
      }
    } else {
      put = ::pwrite(fd, bytes.data() + done, bytes.size() - done, at);
    }
    if (put < 0 && errno == EINTR) continue;
    if (put <= 0) return failed();  // a full disk (ENOSPC), the size limit (EFBIG), EIO
    done += static_cast<size_t>(put);
  }
  return true;
}

}  // namespace

bool writeFileBytes(int fd, const std::string& name, uint64_t offset,
                    std::span<const uint8_t> bytes, FileMap* map, uint64_t onDisk) {
  if (!seamAllowsWrite(fd, name, offset, bytes)) return false;
  if (map != nullptr) {
    const MapCopy copy = map->write(fd, onDisk, offset, bytes);
    if (copy == MapCopy::Done) return true;
    // A write past a file cut short from outside would leave a hole where its records were.
    if (copy == MapCopy::Faulted) return failed();
  }
  return putBytes(fd, offset, bytes, false);
}

bool appendFileBytes(int fd, const std::string& name, uint64_t offset,
                     std::span<const uint8_t> bytes) {
  if (!seamAllowsWrite(fd, name, offset, bytes)) return false;
  return putBytes(fd, offset, bytes, true);
}

void forgetFileCopies(FileSlot& slot) {
  slot.map.reset();
  slot.diskHeaderKnown = false;
  slot.headerInFileKnown = false;
  int64_t length = fileLength(slot.fd);
  if (length >= 0) slot.length = slot.roomAheadEnd = static_cast<uint64_t>(length);
  slot.endSeen = length >= 0;
  slot.mapWrites = length >= 0 && overwritesNeedNoRoom(slot.fd, slot.length);
}

bool writeSlotBytes(FileSlot& slot, uint64_t offset, std::span<const uint8_t> bytes) {
  WriteTurn turn = slot.journal != nullptr
                       ? journalBeforeWrite(*slot.journal, slot, offset, bytes.size())
                       : WriteTurn::Now;
  if (turn == WriteTurn::Failed) return false;
  // Into room ahead on disk, so that a full disk fails this write, not the commit (process-safe
  // growth; power-safe growth waits for its commit or for its journal's sync).
  const bool intoRoomAhead =
      turn == WriteTurn::Grow ||
      (turn == WriteTurn::Append && slot.journal->state == JournalState::Undo);
  if (turn == WriteTurn::Grow) turn = WriteTurn::Now;
  // A write that goes now comes after every held write it meets.
  if (turn == WriteTurn::Now && touchesHeld(slot, offset, bytes.size()) &&
      !journalRelease(*slot.journal)) {
    return false;
  }
  uint64_t end = offset + bytes.size();
  if (intoRoomAhead && !takeRoomAhead(slot, end)) return false;
  if (turn == WriteTurn::Append) {
    holdAppend(*slot.journal, slotNumberOf(slot), offset, bytes);
  } else if (turn == WriteTurn::Hold) {
    holdWrite(*slot.journal, slotNumberOf(slot), offset, bytes);
  } else {
    bool written = writeSlotFile(slot, offset, bytes);
    noteHeaderInFile(slot, offset, bytes, written);
    if (!written) {
      if (offset < kHeaderBytes) slot.diskHeaderKnown = false;  // it may be half written
      return false;
    }
  }
  slot.writtenSinceCommit = true;
  if (end > slot.length) slot.length = end;
  if (offset == 0 && bytes.size() == kHeaderBytes) {
    std::memcpy(slot.diskHeader, bytes.data(), kHeaderBytes);
    slot.diskHeaderKnown = true;
  } else if (offset < kHeaderBytes) {
    slot.diskHeaderKnown = false;  // part of it changed: read it again when needed
  }
  if (end > kHeaderBytes && slot.recordBytes > 0) {
    uint64_t records = (end - kHeaderBytes) / slot.recordBytes;
    if (records > static_cast<uint64_t>(slot.fileRecords)) {
      slot.fileRecords = static_cast<int32_t>(records);
    }
  }
  // A long interval does not hold back more than a bounded amount.
  const size_t bound = intoRoomAhead ? kHeldAppendBytes : kHeldWriteBytes;
  if (turn != WriteTurn::Now && slot.journal->heldBytes > bound)
    return journalRelease(*slot.journal);
  return true;
}

bool writeHeldBytes(FileSlot& slot, uint64_t offset, std::span<const uint8_t> bytes) {
  if (offset == 0 && bytes.size() == kHeaderBytes && slot.headerInFileKnown &&
      std::memcmp(slot.headerInFile, bytes.data(), kHeaderBytes) == 0) {
    return true;  // e.g. a modified mark set and cleared again within one commit
  }
  bool written = writeSlotFile(slot, offset, bytes);
  noteHeaderInFile(slot, offset, bytes, written);
  return written;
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
  int fd =
      ::open(name.c_str(), (writable ? O_RDWR : O_RDONLY) | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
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
