#include "engine/file_io.h"

#include <unistd.h>

#include <cerrno>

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

bool writeExact(int fd, uint64_t offset, std::span<const uint8_t> bytes) {
  size_t done = 0;
  while (done < bytes.size()) {
    ssize_t put =
        ::pwrite(fd, bytes.data() + done, bytes.size() - done, static_cast<off_t>(offset + done));
    if (put < 0 && errno == EINTR) continue;
    if (put <= 0) return false;
    done += static_cast<size_t>(put);
  }
  return true;
}

bool writeSlotBytes(FileSlot& slot, uint64_t offset, std::span<const uint8_t> bytes) {
  if (!writeExact(slot.fd, offset, bytes)) return false;
  uint64_t end = offset + bytes.size();
  if (end > kHeaderBytes && slot.recordBytes > 0) {
    uint64_t records = (end - kHeaderBytes) / slot.recordBytes;
    if (records > static_cast<uint64_t>(slot.fileRecords)) {
      slot.fileRecords = static_cast<int32_t>(records);
    }
  }
  return true;
}

}  // namespace venra::engine
