#include "engine/file_append.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "engine/file_io.h"

namespace venra::engine {
namespace {

// Whether bytes, appended where the file really ends, landed at offset: their last byte that is
// not zero read back there through the map (an append at a cut end puts a zero byte, a later
// one of its own or none there), or, where there is no such byte or no map, the file's length.
bool landedAt(FileSlot& slot, uint64_t offset, std::span<const uint8_t> bytes) {
  const uint64_t end = offset + bytes.size();
  const auto last = std::find_if(bytes.rbegin(), bytes.rend(), [](uint8_t b) { return b != 0; });
  if (last != bytes.rend()) {
    const uint64_t at = end - 1 - static_cast<uint64_t>(last - bytes.rbegin());
    switch (slot.map.holdsAppended(slot.fd, at, *last, end)) {
      case MapCopy::Done:
        return true;
      case MapCopy::Faulted:
        return false;
      case MapCopy::Declined:
        break;
    }
  }
  return fileLength(slot.fd) == static_cast<int64_t>(end);
}

// Cuts an append that landed at a cut end off again, when the file ends with it.
void takeBack(const FileSlot& slot, std::span<const uint8_t> bytes) {
  const int64_t length = fileLength(slot.fd);
  if (length < static_cast<int64_t>(bytes.size())) return;
  const uint64_t from = static_cast<uint64_t>(length) - bytes.size();
  std::vector<uint8_t> found(bytes.size());
  if (readExact(slot.fd, from, found) &&
      std::memcmp(found.data(), bytes.data(), bytes.size()) == 0) {
    truncateFile(slot.fd, slot.name, from);
  }
}

}  // namespace

bool mayAppendFound(const FileSlot& slot) { return slot.endSeen && slot.mapWrites; }

bool appendSlotFile(FileSlot& slot, std::span<const uint8_t> bytes) {
  const uint64_t offset = slot.roomAheadEnd;
  slot.endSeen = false;  // until the bytes are found where they belong
  if (!appendFileBytes(slot.fd, slot.name, offset, bytes)) return false;
  if (!landedAt(slot, offset, bytes)) {
    takeBack(slot, bytes);
    return failed();
  }
  slot.roomAheadEnd = offset + bytes.size();
  slot.endSeen = true;
  return true;
}

}  // namespace venra::engine
