#include "engine/room_ahead.h"

#include <algorithm>

#include "engine/engine_state.h"
#include "engine/file_io.h"

namespace venra::engine {

bool fileEndsAsWritten(const FileSlot& slot) {
  return fileLength(slot.fd) == static_cast<int64_t>(slot.roomAheadEnd);
}

bool writeZeros(const FileSlot& slot, uint64_t from, uint64_t to) {
  static const uint8_t zeros[kRoomPieceBytes] = {};
  for (uint64_t at = from; at < to;) {
    // Up to the next multiple of the piece size, so that later pieces start on one.
    const uint64_t toPieceEnd = kRoomPieceBytes - at % kRoomPieceBytes;
    size_t part = static_cast<size_t>(std::min<uint64_t>(toPieceEnd, to - at));
    if (!writeFileBytes(slot.fd, slot.name, at, std::span(zeros, part))) return false;
    at += part;
  }
  return true;
}

bool takeRoomAhead(FileSlot& slot, uint64_t end) {
  if (end <= slot.roomAheadEnd) return true;
  if (!fileEndsAsWritten(slot)) return failed();
  slot.endSeen = false;  // until the room is down, or cut again
  const uint64_t original =
      static_cast<uint64_t>(slot.journal->files.find(slot.journalRole)->second.originalLength);
  const uint64_t ahead = std::min<uint64_t>(kRoomAheadBytes, end - original);
  // Ending on a piece boundary, where that still leaves room past end.
  const uint64_t pieceEnd = (end + ahead) / kRoomPieceBytes * kRoomPieceBytes;
  const uint64_t wanted = pieceEnd > end ? pieceEnd : end + ahead;
  const bool failedBefore = engine().fileFailed;
  for (uint64_t to : {wanted, end}) {
    if (writeZeros(slot, slot.roomAheadEnd, to)) {
      slot.roomAheadEnd = to;
      slot.endSeen = true;
      engine().fileFailed = failedBefore;
      return true;
    }
    // What part of the room came down goes again.
    if (!truncateFile(slot.fd, slot.name, slot.roomAheadEnd)) return false;
    slot.endSeen = true;
  }
  return false;
}

bool cutRoomAhead(FileSlot& slot) {
  if (slot.roomAheadEnd <= slot.length) return true;
  slot.map.reset();  // it may reach past the new end
  if (!truncateFile(slot.fd, slot.name, slot.length)) return false;
  slot.roomAheadEnd = slot.length;
  return true;
}

bool journalCutRoomAhead(Journal& j) {
  for (FileSlot& slot : engine().slots) {
    if (slot.open() && slot.journal == &j && !cutRoomAhead(slot)) return false;
  }
  return true;
}

}  // namespace venra::engine
