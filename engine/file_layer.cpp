#include "engine/file_layer.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstring>

#include "engine/byte_codec.h"
#include "engine/file_header.h"
#include "engine/file_io.h"
#include "engine/node_cache.h"
#include "engine/room_ahead.h"

namespace venra::engine {
namespace {

// One buffer in the engine state serves every caller. lioWrite can refill it through markModified,
// so lioFlush loads it only after the cache flush.
HeaderBytes headerBuffer() { return HeaderBytes(engine().header, kHeaderBytes); }

bool validRecordNumber(int32_t n) { return n >= 1 && n <= kMaxRecordNumber; }

// Whether a header read from a file of fileSize bytes describes a file this layer can serve:
// a known kind, sizes that agree, and counts and list heads that stay within the file.
bool headerIsSound(const FileHeader& h, uint64_t fileSize) {
  if (h.kind == kFileKindData) {
    if (h.size < 1 || h.size > kMaxRecordSize || h.recordBytes != h.size) return false;
  } else if (h.kind == kFileKindIndex) {
    // A key with duplicates carries its sequence number, so the stored size must leave at least
    // one byte besides it.
    int minimum = h.duplicates != 0 ? kSequenceBytes + 1 : 1;
    if (h.size < minimum || h.size > kMaxKeyLength || h.recordBytes != nodeBytes(h.size)) {
      return false;
    }
  } else {
    return false;
  }
  // Both callers have checked that the file holds a whole header; otherwise the subtraction would
  // wrap. An incomplete last record is not counted: 250 bytes after the header with 100-byte
  // records make 2, and a header claiming 3 in use is refused.
  uint64_t records = (fileSize - kHeaderBytes) / h.recordBytes;
  if (records > static_cast<uint64_t>(kMaxRecordNumber)) return false;
  if (h.inUse > records || h.freeHead > records || h.root > records) return false;
  if (h.kind == kFileKindData) return h.freeHead != 1;  // record 1 is the header record
  if (h.lastSequence > INT32_MAX) return false;
  if (h.keys > static_cast<uint64_t>(h.inUse) * kMaxNodeKeys) return false;
  // Root 0 stands for an empty tree, so it is accepted only without nodes and keys.
  return h.root != 0 || (h.inUse == 0 && h.keys == 0);
}

// The header as it lies in the file: the slot's copy, or read when a failed write left it unknown.
bool diskHeaderOf(FileSlot& slot, HeaderBytes out) {
  if (slot.diskHeaderKnown) {
    std::memcpy(out.data(), slot.diskHeader, kHeaderBytes);
    return true;
  }
  if (!readSlotBytes(slot, 0, out)) return false;
  std::memcpy(slot.diskHeader, out.data(), kHeaderBytes);
  slot.diskHeaderKnown = true;
  return true;
}

// Sets the modified mark on disk at the first write after an open or flush.
bool markModified(FileSlot& slot) {
  if (slot.writtenSinceFlush) return true;
  HeaderBytes header = headerBuffer();
  if (!diskHeaderOf(slot, header)) return false;
  // Only the mark changes; the counters on disk stay those of the last flush.
  putLe16(header.data() + header_offset::kModified, 1);
  if (!writeSlotBytes(slot, 0, header)) return false;
  // Set only once the mark is written, so that after a failure the next write tries again.
  slot.writtenSinceFlush = true;
  return true;
}

}  // namespace

FileSlot* openSlot(int16_t slot) {
  if (slot < 0 || slot >= kMaxFiles) return nullptr;
  FileSlot& s = engine().slots[slot];
  return s.open() ? &s : nullptr;
}

int16_t lioCreate(const char* name, int16_t size, int16_t kind, int16_t duplicates) {
  if (kind == kFileKindIndex && duplicates != 0 && size > kMaxDuplicateUserKey) return -1;
  if (name == nullptr || strnlen(name, kNameBytes) >= kNameBytes) return -1;
  if (size < 1) return -1;
  HeaderBytes header = headerBuffer();
  std::memset(header.data(), 0, kHeaderBytes);
  putHeaderName(header, name);

  struct stat existing {};
  if (::lstat(name, &existing) == 0) return -1;  // a file, a link or anything else is there
  // Only the running operation's own database files belong to its journal.
  Journal* journal = engine().activeJournal;
  int role = journal != nullptr ? journalRoleOf(*journal, name) : -1;
  // The journal must learn of the absence before the file exists; in the other order, a stop in
  // between would leave a new file it knows nothing of.
  if (role >= 0 && !journalNoteAbsent(*journal, role)) return -1;
  int fd = createFile(name);
  if (fd < 0) return -1;
  int stored = size;
  // A key length of 20 is stored as 20 + kSequenceBytes, and the node size is worked out from that
  // sum.
  if (kind == kFileKindIndex && duplicates != 0) stored += kSequenceBytes;
  uint8_t* p = header.data();
  putLe16(p + header_offset::kHalfOrder, kHalfOrder);
  putLe16(p + header_offset::kSize, static_cast<uint16_t>(stored));
  putLe16(p + header_offset::kKind, static_cast<uint16_t>(kind));
  putLe16(p + header_offset::kDuplicates, static_cast<uint16_t>(duplicates));
  putLe16(p + header_offset::kRecordBytes,
          static_cast<uint16_t>(kind == kFileKindIndex ? nodeBytes(stored) : stored));
  // Counters, free head and root are still zero from the memset, so a new file has no records, not
  // even a data file's record 1.
  bool written = writeFileBytes(fd, name, 0, header);
  bool closed = ::close(fd) == 0;
  return written && closed ? 0 : -1;
}

int16_t lioOpen(const char* name) {
  EngineState& e = engine();
  HeaderBytes header = headerBuffer();
  std::memset(header.data(), 0, kHeaderBytes);
  int16_t free = -1;
  for (int16_t i = 0; i < kMaxFiles; ++i) {
    if (!e.slots[i].open()) {
      free = i;
      break;
    }
  }
  if (free < 0 || name == nullptr || strnlen(name, kNameBytes) >= kNameBytes) return -1;

  int fd = openRegularFile(name, true);
  if (fd < 0) return -1;
  struct stat info {};
  FileHeader h;
  bool ok = ::fstat(fd, &info) == 0 && S_ISREG(info.st_mode) &&
            static_cast<uint64_t>(info.st_size) >= kHeaderBytes && readExact(fd, 0, header);
  if (ok) {
    h = decodeFileHeader(header);
    ok = h.modified == 0 && headerIsSound(h, static_cast<uint64_t>(info.st_size));
  }
  if (!ok) {
    ::close(fd);
    return -1;
  }

  FileSlot& slot = e.slots[free];
  slot = FileSlot();
  slot.fd = fd;
  slot.size = static_cast<int16_t>(h.size);
  slot.kind = static_cast<int16_t>(h.kind);
  slot.recordBytes = h.recordBytes;
  slot.inUse = static_cast<int32_t>(h.inUse);
  slot.keys = static_cast<int32_t>(h.keys);
  slot.freeHead = static_cast<int32_t>(h.freeHead);
  slot.root = static_cast<int32_t>(h.root);
  slot.duplicates = static_cast<int16_t>(h.duplicates);
  slot.lastSequence = h.lastSequence;
  slot.fileRecords =
      static_cast<int32_t>((static_cast<uint64_t>(info.st_size) - kHeaderBytes) / h.recordBytes);
  std::memcpy(slot.name, name, strnlen(name, kNameBytes - 1));
  slot.journalRole = e.activeJournal != nullptr ? journalRoleOf(*e.activeJournal, name) : -1;
  slot.journal = slot.journalRole >= 0 ? e.activeJournal : nullptr;
  slot.length = slot.roomAheadEnd = static_cast<uint64_t>(info.st_size);
  slot.mapWrites = overwritesNeedNoRoom(fd, slot.length);
  std::memcpy(slot.diskHeader, header.data(), kHeaderBytes);
  std::memcpy(slot.headerInFile, header.data(), kHeaderBytes);
  slot.headerInFileKnown = true;
  slot.device = static_cast<uint64_t>(info.st_dev);
  slot.inode = static_cast<uint64_t>(info.st_ino);
  cacheNoteOpenFiles();
  return free;
}

int16_t lioReload(int16_t slotNumber) {
  FileSlot* slot = openSlot(slotNumber);
  if (slot == nullptr) return -1;
  // Cached nodes and copies predate the restored file, so they go before the header is read. If a
  // later check fails they stay gone, while the counters keep their old values.
  cacheForget(slotNumber);
  forgetFileCopies(*slot);
  HeaderBytes header = headerBuffer();
  int64_t size = fileLength(slot->fd);
  if (size < static_cast<int64_t>(kHeaderBytes) || !readExact(slot->fd, 0, header)) return -1;
  FileHeader h = decodeFileHeader(header);
  // Kind and size must match the slot, because recordBytes follows from them and is not loaded
  // again.
  if (h.modified != 0 || !headerIsSound(h, static_cast<uint64_t>(size)) || h.kind != slot->kind ||
      h.size != static_cast<uint32_t>(slot->size)) {
    return -1;
  }
  slot->inUse = static_cast<int32_t>(h.inUse);
  slot->keys = static_cast<int32_t>(h.keys);
  slot->freeHead = static_cast<int32_t>(h.freeHead);
  slot->root = static_cast<int32_t>(h.root);
  slot->lastSequence = h.lastSequence;
  slot->fileRecords =
      static_cast<int32_t>((static_cast<uint64_t>(size) - kHeaderBytes) / h.recordBytes);
  slot->length = static_cast<uint64_t>(size);
  std::memcpy(slot->diskHeader, header.data(), kHeaderBytes);
  slot->diskHeaderKnown = true;
  std::memcpy(slot->headerInFile, header.data(), kHeaderBytes);
  slot->headerInFileKnown = true;
  slot->writtenSinceFlush = false;
  slot->writtenSinceCommit = false;
  slot->cursor = Cursor();
  slot->sequenceSeen.clear();
  return 0;
}

int16_t lioFlush(int16_t slotNumber) {
  FileSlot* slot = openSlot(slotNumber);
  if (slot == nullptr) return -1;
  // Nodes go out before the header: clearing the mark first would let a half-written index pass as
  // flushed.
  if (slot->isIndex() && cacheFlush() != 0) return -1;
  HeaderBytes header = headerBuffer();
  // Starting from the header on disk keeps the fields not set below, such as kind, size and half
  // order.
  if (!diskHeaderOf(*slot, header)) return -1;
  uint8_t onDisk[kHeaderBytes];
  std::memcpy(onDisk, header.data(), kHeaderBytes);
  putHeaderName(header, slot->name);
  uint8_t* p = header.data();
  putLe32(p + header_offset::kFreeHead, static_cast<uint32_t>(slot->freeHead));
  putLe32(p + header_offset::kInUse, static_cast<uint32_t>(slot->inUse));
  putLe32(p + header_offset::kKeys, static_cast<uint32_t>(slot->keys));
  putLe32(p + header_offset::kRoot, static_cast<uint32_t>(slot->root));
  putLe32(p + header_offset::kLastSequence, slot->lastSequence);
  // After a write the disk header carries mark 1, so the comparison below finds a difference even
  // when a record was merely overwritten and no counter moved.
  putLe16(p + header_offset::kModified, 0);
  // A header that already holds all this is left alone: a flush of an unchanged file writes
  // nothing.
  bool same = std::memcmp(onDisk, header.data(), kHeaderBytes) == 0;
  if (!same && !writeSlotBytes(*slot, 0, header)) return -1;
  slot->writtenSinceFlush = false;
  return 0;
}

int16_t lioClose(int16_t slotNumber) {
  FileSlot* slot = openSlot(slotNumber);
  if (slot == nullptr || lioFlush(slotNumber) != 0) return -1;
  // Writes still held for the journal go before their file closes.
  if (slot->journal != nullptr && !journalRelease(*slot->journal)) return -1;
  if (!cutRoomAhead(*slot)) return -1;
  cacheForget(slotNumber);  // its clean copies: the slot number goes to another file
  bool closed = ::close(slot->fd) == 0;
  *slot = FileSlot();
  cacheNoteOpenFiles();
  return closed ? 0 : -1;
}

void lioDiscard(int16_t slotNumber) {
  FileSlot* slot = openSlot(slotNumber);
  if (slot == nullptr) return;
  cacheForget(slotNumber);
  // Held writes name slots: a slot let go unwritten takes its database's with it (the journal
  // on disk puts the files back).
  if (slot->journal != nullptr) journalDropHeld(*slot->journal);
  ::close(slot->fd);
  *slot = FileSlot();
  cacheNoteOpenFiles();
}

int32_t lioRead(int16_t slotNumber, int32_t n, void* buffer) {
  FileSlot* slot = openSlot(slotNumber);
  if (slot == nullptr || !validRecordNumber(n)) return 0;
  // The buffer must hold recordBytes bytes. Record 3 of a file with 128-byte records starts (3 -
  // 1) * 128 = 256 bytes after the header.
  std::span<uint8_t> out(static_cast<uint8_t*>(buffer), slot->recordBytes);
  return readSlotBytes(*slot, recordOffset(n, slot->recordBytes), out) ? slot->recordBytes : 0;
}

int32_t lioWrite(int16_t slotNumber, int32_t n, const void* buffer) {
  FileSlot* slot = openSlot(slotNumber);
  if (slot == nullptr || !validRecordNumber(n)) return 0;
  // The record's original bytes join the journal's entries before the modified mark needs them
  // written, so that one write of the journal covers both.
  uint64_t offset = recordOffset(n, slot->recordBytes);
  // Once the mark is set this step is skipped, since writeSlotBytes keeps the overwritten bytes
  // itself.
  if (slot->journal != nullptr && !slot->writtenSinceFlush &&
      !journalKeep(*slot->journal, *slot, offset, slot->recordBytes)) {
    return 0;
  }
  // The mark goes ahead of the record, so that a changed file cannot look flushed.
  if (!markModified(*slot)) return 0;
  std::span<const uint8_t> bytes(static_cast<const uint8_t*>(buffer), slot->recordBytes);
  return writeSlotBytes(*slot, offset, bytes) ? slot->recordBytes : 0;
}

int32_t lioAlloc(int16_t slotNumber) {
  FileSlot* slot = openSlot(slotNumber);
  if (slot == nullptr) return -1;
  engine().nodeAllocated = true;
  if (slot->freeHead == 0) {
    if (slot->inUse >= kMaxRecordNumber) return -1;
    ++slot->inUse;
    // With the free list empty, records 1 to inUse are all taken, so 5 in use gives number 6.
    // fileRecords rises before that record is written, so the link check below accepts it once it
    // is freed.
    if (slot->inUse > slot->fileRecords) slot->fileRecords = slot->inUse;
    return slot->inUse;
  }
  int32_t head = slot->freeHead;
  uint32_t next = 0;
  if (slot->isIndex()) {
    // The cache is asked because a node released by lioFree may not have reached the file yet.
    const uint8_t* node = cacheRead(slotNumber, head);
    if (node == nullptr) return -1;
    next = getLe32(node);
  } else {
    // The scratch record is overwritten here and in lioFree, so a caller must not keep a record in
    // it across either call.
    uint8_t* record = engine().recordScratch;
    if (lioRead(slotNumber, head, record) == 0) return -1;
    next = getLe32(record);
  }
  // A link that leaves the file (or names the header record) is damage, not a record to reuse.
  bool linkSound =
      next <= static_cast<uint32_t>(slot->fileRecords) && (slot->isIndex() || next != 1);
  if (!linkSound) return -1;
  // With head 7 linking to 4, record 7 is handed out and 4 becomes the head; link 0 ends the list.
  slot->freeHead = static_cast<int32_t>(next);
  ++slot->inUse;
  return head;
}

int16_t lioFree(int16_t slotNumber, int32_t n) {
  FileSlot* slot = openSlot(slotNumber);
  if (slot == nullptr || !validRecordNumber(n)) return -1;
  if (slot->isIndex()) {
    uint8_t* node = cacheWrite(slotNumber, n);
    if (node == nullptr) return -1;
    std::memset(node, 0, slot->recordBytes);
    putLe32(node, static_cast<uint32_t>(slot->freeHead));
  } else {
    uint8_t* record = engine().recordScratch;
    std::memset(record, 0, slot->recordBytes);
    putLe32(record, static_cast<uint32_t>(slot->freeHead));
    if (lioWrite(slotNumber, n, record) == 0) return -1;
  }
  // The list changes only after the record holds its link, so a failed write leaves list and count
  // as they were. Freeing 4 and then 7 makes 7 the head, and lioAlloc returns 7 first. An index's
  // key count is left to the caller.
  --slot->inUse;
  slot->freeHead = n;
  return 0;
}

int32_t lioCount(int16_t slotNumber) {
  FileSlot* slot = openSlot(slotNumber);
  if (slot == nullptr) return -1;
  return slot->isIndex() ? slot->keys : slot->inUse;
}

int32_t lioRecordBytes(int16_t slot) {
  FileSlot* s = openSlot(slot);
  return s == nullptr ? 0 : s->recordBytes;
}

// Includes the sequence number for an index with duplicates; for a data file it is the record
// size.
int16_t lioKeyLength(int16_t slot) {
  FileSlot* s = openSlot(slot);
  return s == nullptr ? 0 : s->size;
}

int16_t lioDuplicates(int16_t slot) {
  FileSlot* s = openSlot(slot);
  return s == nullptr ? 0 : s->duplicates;
}

// A bad slot counts as -1 and so is not empty; neither is a data file holding just its header
// record.
bool lioIsEmpty(int16_t slot) { return lioCount(slot) == 0; }

}  // namespace venra::engine
