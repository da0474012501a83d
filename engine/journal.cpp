#include "engine/journal.h"

#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <ctime>
#include <vector>

#include "engine/byte_codec.h"
#include "engine/database_table.h"
#include "engine/engine_state.h"
#include "engine/file_io.h"
#include "engine/file_layer.h"
#include "engine/held_writes.h"
#include "engine/journal_entries.h"
#include "engine/room_ahead.h"

namespace venra::engine {
namespace {

// What a write gets from the journal before it may go to its file.
enum class WriteRule : uint8_t {
  Hold,                     // waits in journal.held for the commit (or until they grow large)
  NowOnceEntriesWritten,    // to the file, after the journal's entries reached the journal file
  NowOnceAllDurable,        // to the file when every entry is synced and nothing waits; else Hold
  HoldJoined,               // waits like Hold, joined to the held run it continues (Append)
  AppendOnceLengthWritten,  // joined to the held run it continues once the file's original
                            // length is in the journal file; else Hold
  RoomAheadOnceGrown,       // the interval's first growth of the file at once; later growth
                            // into room ahead (room_ahead.h): index nodes Grow, records Append
  Refuse,                   // fails
};
struct WriteRules {
  WriteRule overwrite;  // the write lies within the file's length at the interval's start
  WriteRule growth;     // past it
};
// By JournalState. UndoCommit holds the commit's writes, so that the entries go to the journal
// in one write before any of them and a header marked and cleared in between is written once;
// its growth joins runs, so that the new nodes of a batch go down in long writes.
constexpr WriteRules kWriteRules[] = {
    /* Idle (never asked: the interval begins first) */ {WriteRule::Refuse, WriteRule::Refuse},
    /* Undo */ {WriteRule::NowOnceEntriesWritten, WriteRule::RoomAheadOnceGrown},
    /* UndoCommit */ {WriteRule::Hold, WriteRule::AppendOnceLengthWritten},
    /* UndoDurable (growth waits, so that new records and nodes go down in long runs) */
    {WriteRule::NowOnceAllDurable, WriteRule::HoldJoined},
    /* Redo (every write waits for its commit's one sync) */
    {WriteRule::Hold, WriteRule::HoldJoined},
    /* Behind */ {WriteRule::Refuse, WriteRule::Refuse},
};
static_assert(std::size(kWriteRules) == static_cast<size_t>(JournalState::Behind) + 1);

// Frames one entry onto the pending entries: its payload is type, head, then tail.
void frame(Journal& j, JournalEntry type, std::span<const uint8_t> head,
           std::span<const uint8_t> tail = {}) {
  std::vector<uint8_t>& out = j.pending;
  const size_t start = out.size();
  const size_t length = 1 + head.size() + tail.size();
  out.resize(start + 8 + length);
  uint8_t* payload = out.data() + start + 8;
  payload[0] = type;
  if (!head.empty()) std::memcpy(payload + 1, head.data(), head.size());
  if (!tail.empty()) std::memcpy(payload + 1 + head.size(), tail.data(), tail.size());
  putLe32(out.data() + start, static_cast<uint32_t>(length));
  putLe32(out.data() + start + 4,
          entryChecksum(type == kBeginEntry ? 0 : j.interval, std::span(payload, length)));
}

// The begin entry: magic, interval number and the schema of the last commit.
void appendBegin(Journal& j) {
  const size_t magic = std::strlen(kJournalMagic);
  std::vector<uint8_t> rest(1 + magic + 12 + 4 * j.schema.size());
  rest[0] = static_cast<uint8_t>(magic);
  std::memcpy(rest.data() + 1, kJournalMagic, magic);
  uint8_t* p = rest.data() + 1 + magic;
  putLe64(p, j.interval);
  putLe16(p + 8, static_cast<uint16_t>(j.recordSize));
  putLe16(p + 10, static_cast<uint16_t>(j.schema.size()));
  for (size_t k = 0; k < j.schema.size(); ++k) {
    putLe16(p + 12 + 4 * k, static_cast<uint16_t>(j.schema[k].first));
    putLe16(p + 14 + 4 * k, static_cast<uint16_t>(j.schema[k].second));
  }
  frame(j, kBeginEntry, rest);
}

// Writes the pending entries to the journal file.
bool writePending(Journal& j) {
  if (j.pending.empty()) return true;
  if (!j.map.write(j.fd, j.path, j.end, j.pending)) return false;
  j.end += j.pending.size();
  j.pending.clear();
  return true;
}

bool keepInInterval(Journal& j, FileSlot& slot, uint64_t offset, size_t length,
                    const uint8_t* original = nullptr);

// Starts the interval's journal: the file (made once per open), the begin entry, then the
// headers of all the database's files, which the first changes overwrite anyway.
bool beginInterval(Journal& j) {
  if (journalInInterval(j)) return true;
  if (j.powerSafe && !journalSecureEarlierCommits(j)) return false;
  if (j.fd < 0) {
    j.fd = createFile(j.path);  // never through a link or into something already there
    if (j.fd < 0) return false;
    if (j.powerSafe && !syncFolderOf(j.path)) return false;
  }
  // A number no earlier interval of this file can have had: time and process mixed.
  if (j.counter == 0) {
    j.counter =
        (static_cast<uint64_t>(::time(nullptr)) << 24) ^ (static_cast<uint64_t>(::getpid()) << 48);
  }
  if (j.lastCommitted != 0) {
    // After the commits the journal keeps: their next number, the entries appended to them.
    j.interval = j.lastCommitted + 1;
    j.counter = std::max(j.counter, j.interval);
  } else {
    j.end = 0;
    j.intervalStart = 0;
    j.interval = ++j.counter;
    appendBegin(j);
  }
  j.state = j.powerSafe ? JournalState::Redo : JournalState::Undo;
  for (FileSlot& slot : engine().slots) {
    if (slot.open() && slot.journal == &j &&
        !keepInInterval(j, slot, 0, kHeaderBytes,
                        slot.diskHeaderKnown ? slot.diskHeader : nullptr)) {
      return false;
    }
  }
  return true;
}

// Notes the file's original length and keeps the original bytes of the item at offset, once
// per interval.
bool keepOriginal(Journal& j, FileSlot& slot, uint64_t offset, size_t length,
                  const uint8_t* original = nullptr) {
  if (j.path.empty()) return true;  // no journal kept
  return beginInterval(j) && keepInInterval(j, slot, offset, length, original);
}

// keepOriginal within an interval that has begun.
bool keepInInterval(Journal& j, FileSlot& slot, uint64_t offset, size_t length,
                    const uint8_t* original) {
  const int role = slot.journalRole;
  auto known = j.files.find(role);
  if (known == j.files.end()) {
    journalAppend(j, kLengthEntry, role, slot.length);
    known = j.files
                .emplace(role, Journal::FileState{static_cast<int64_t>(slot.length), {},
                                                  j.end + j.pending.size()})
                .first;
  }
  Journal::FileState& state = known->second;
  int64_t fileEnd = state.originalLength;
  if (fileEnd < 0 || offset >= static_cast<uint64_t>(fileEnd)) return true;  // growth only
  if (state.saved.insert(offset).second) {
    size_t kept =
        static_cast<size_t>(std::min<uint64_t>(length, static_cast<uint64_t>(fileEnd) - offset));
    if (original != nullptr) {
      journalAppend(j, kBytesEntry, role, offset, std::span(original, kept));
      return true;
    }
    std::vector<uint8_t> bytes(kept);
    if (!readSlotBytes(slot, offset, bytes)) {
      state.saved.erase(offset);
      return false;
    }
    journalAppend(j, kBytesEntry, role, offset, bytes);
  }
  return true;
}

}  // namespace

void journalAppend(Journal& j, JournalEntry type, int role, uint64_t number,
                   std::span<const uint8_t> bytes) {
  uint8_t head[9] = {static_cast<uint8_t>(role)};
  putLe64(head + 1, number);
  frame(j, type, std::span(head, entryHasNumber(type) ? 9 : 1), bytes);
}

uint32_t journalChecksum(std::span<const uint8_t> bytes, uint64_t seed) {
  // Eight bytes a step, each mixed in by a multiply and a shift; a flipped, lost or moved byte
  // changes the result.
  uint64_t h = seed ^ (0x9E3779B97F4A7C15ull * (bytes.size() + 1));
  size_t i = 0;
  for (; i + 8 <= bytes.size(); i += 8) {
    uint64_t w = static_cast<uint64_t>(getLe32(&bytes[i])) |
                 (static_cast<uint64_t>(getLe32(&bytes[i + 4])) << 32);
    h = (h ^ w) * 0xBF58476D1CE4E5B9ull;
    h ^= h >> 31;
  }
  for (; i < bytes.size(); ++i) {
    h = (h ^ bytes[i]) * 0x94D049BB133111EBull;
    h ^= h >> 29;
  }
  h ^= h >> 33;
  h *= 0xFF51AFD7ED558CCDull;
  h ^= h >> 33;
  return static_cast<uint32_t>(h ^ (h >> 32));
}

uint32_t entryChecksum(uint64_t interval, std::span<const uint8_t> payload) {
  return journalChecksum(payload, interval);
}

std::string journalFileName(const char* baseName) { return std::string(baseName) + ".jn"; }

std::string badJournalFileName(const char* baseName) { return journalFileName(baseName) + ".bad"; }

void journalInit(Journal& journal, const char* baseName) {
  journal = Journal();
  journal.path = journalFileName(baseName);
  journal.baseName = baseName;
}

void journalSetSchema(Journal& journal, int16_t recordSize, const KeySpecPairs& keys) {
  journal.recordSize = recordSize;
  journal.schema = keys;
}

std::string journalRoleFile(const std::string& baseName, int role) {
  if (role == kDataRole) return dataFileName(baseName.c_str());
  if (role >= indexRole(0) && role < indexRole(kMaxIndices)) {
    return indexFileName(baseName.c_str(), role - indexRole(0));
  }
  return "";
}

int journalRoleOf(const Journal& journal, const char* name) {
  if (journal.baseName.empty() || name == nullptr) return -1;
  for (int role = kDataRole; role < indexRole(kMaxIndices); ++role) {
    if (journalRoleFile(journal.baseName, role) == name) return role;
  }
  return -1;
}

bool journalInInterval(const Journal& j) { return j.end > j.intervalStart || !j.pending.empty(); }

bool journalNoteAbsent(Journal& j, int role) {
  journalCheck(j);
  if (j.path.empty() || j.files.contains(role)) return true;  // no journal kept
  if (!beginInterval(j)) return false;
  journalAppend(j, kAbsentEntry, role);
  j.files[role].originalLength = -1;
  // A made file's first bytes are not in the journal: its commit flushes it.
  if (j.state == JournalState::Redo) j.state = JournalState::UndoDurable;
  // The file is made right after this: the entry must be there first.
  if (!writePending(j)) return false;
  if (j.powerSafe) {
    if (!syncFile(j.fd, j.path)) return false;
    j.durableEnd = j.end;
  }
  return true;
}

bool journalKeep(Journal& j, FileSlot& slot, uint64_t offset, size_t length,
                 const uint8_t* original) {
  journalCheck(j);
  return keepOriginal(j, slot, offset, length, original);
}

WriteTurn journalBeforeWrite(Journal& j, FileSlot& slot, uint64_t offset, size_t length) {
  journalCheck(j);
  if (j.path.empty()) return WriteTurn::Now;
  if (!keepOriginal(j, slot, offset, length)) return WriteTurn::Failed;
  const Journal::FileState& file = j.files.find(slot.journalRole)->second;
  const int64_t original = file.originalLength;
  const bool overwrite = original >= 0 && offset < static_cast<uint64_t>(original);
  const WriteRules& rules = kWriteRules[static_cast<size_t>(j.state)];
  switch (overwrite ? rules.overwrite : rules.growth) {
    case WriteRule::Hold:
      return WriteTurn::Hold;
    case WriteRule::NowOnceEntriesWritten:
      return writePending(j) ? WriteTurn::Now : WriteTurn::Failed;
    case WriteRule::NowOnceAllDurable:
      return journalSynced(j) && j.pending.empty() && j.held.empty() ? WriteTurn::Now
                                                                     : WriteTurn::Hold;
    case WriteRule::HoldJoined:
      return WriteTurn::Append;
    case WriteRule::AppendOnceLengthWritten:
      return file.lengthEntryEnd <= j.end ? WriteTurn::Append : WriteTurn::Hold;
    case WriteRule::RoomAheadOnceGrown: {
      const bool grownAgain = original >= 0 && file.lengthEntryEnd <= j.end &&
                              slot.length > static_cast<uint64_t>(original);
      if (!grownAgain) return WriteTurn::Now;
      return slot.isIndex() ? WriteTurn::Grow : WriteTurn::Append;
    }
    case WriteRule::Refuse:
      break;
  }
  return WriteTurn::Failed;
}

bool journalSecureEarlierCommits(Journal& j) {
  journalCheck(j);
  if (!j.earlierCommitsUnsynced) return true;
  if (j.fd >= 0) {
    if (!writePending(j) || !syncFile(j.fd, j.path)) return false;
    j.durableEnd = j.end;
  }
  for (FileSlot& slot : engine().slots) {
    if (slot.open() && slot.journal == &j && !syncFile(slot.fd, slot.name)) return false;
  }
  // Without a journal file yet, the folder is synced once it is made, right after this.
  if (j.fd >= 0 && !syncFolderOf(j.path)) return false;
  j.earlierCommitsUnsynced = false;
  return true;
}

bool journalMakeDurable(Journal& j) {
  journalCheck(j);
  if (!writePending(j)) return false;
  if (j.end > 0 && !journalSynced(j) && !syncFile(j.fd, j.path)) return false;
  j.durableEnd = j.end;
  return true;
}

bool journalRelease(Journal& j) {
  journalCheck(j);
  if (j.held.empty()) return true;
  journalFrameRedo(j);
  bool ok = writePending(j);
  if (ok && j.powerSafe && !journalSynced(j)) {
    ok = syncFile(j.fd, j.path);
    if (ok) j.durableEnd = j.end;
  }
  ok = ok && writeHeld(j);
  journalDropHeld(j);
  return ok;
}

void journalDropHeld(Journal& j) {
  j.held.clear();
  j.heldAt.clear();
  j.heldBytes = 0;
  j.heldLongest.fill(0);
  j.heldRedone = 0;
}

namespace {

// Whether every open file of the journal's database that pick chooses still ends where the
// engine left it (or, mapOnly, keeps what went through its map); each one found so needs no
// look for what went through its map before.
template <typename Pick>
bool pickedFilesReachTheirEnds(const Journal& j, Pick pick, bool mapOnly) {
  for (FileSlot& slot : engine().slots) {
    if (!slot.open() || slot.journal != &j || !pick(slot)) continue;
    const bool kept = mapOnly && slot.map.keptBeforeLastPage(slot.roomAheadEnd);
    if (!kept && !fileEndsAsWritten(slot)) return failed();
    slot.map.endLookedAt();
  }
  return true;
}

}  // namespace

bool journalFilesReachTheirEnds(const Journal& j) {
  return pickedFilesReachTheirEnds(
      j, [](const FileSlot& slot) { return slot.writtenSinceCommit; }, false);
}

bool journalMapWritesKept(const Journal& j) {
  return pickedFilesReachTheirEnds(
      j, [](const FileSlot& slot) { return slot.map.writtenSinceLook(); }, true);
}

int16_t journalCommit(Journal& j) {
  journalCheck(j);
  if (!journalInInterval(j)) return 0;  // nothing changed since the last commit
  // Power-safe, before the commit point (its fsync outweighs the look); process-safe, every
  // growth looks before it is written (room_ahead.h), and what went through a map is looked at
  // before the room ahead is cut (which would fill a file cut short with zeros) and the commit
  // point.
  if (j.powerSafe && !journalFilesReachTheirEnds(j)) return -1;
  if (j.state == JournalState::Redo) return journalCommitRedo(j);
  if (!journalRelease(j) || !journalMapWritesKept(j) || !journalCutRoomAhead(j)) return -1;
  j.pending.clear();  // entries whose overwrites never came
  return journalCheckpoint(j);
}

void journalClose(Journal& j) {
  if (j.fd < 0) return;
  j.map.reset();
  ::close(j.fd);
  j.fd = -1;
  if (!journalInInterval(j) && j.lastCommitted == 0) removeFile(j.path);
}

void journalAbandon(Journal& j) {
  j.map.reset();
  if (j.fd >= 0) ::close(j.fd);
  j.fd = -1;
}

}  // namespace venra::engine
