// Putting a database's files back to their last committed state from its journal: at the next
// open after a crash (journalRecover: the new bytes of every committed interval written again,
// then the original bytes of the unfinished one put back), or at once after a failed change
// (journalRollback). Only the database's own files are ever touched, named by role.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <map>
#include <vector>

#include "engine/byte_codec.h"
#include "engine/engine_state.h"
#include "engine/file_header.h"
#include "engine/file_io.h"
#include "engine/journal.h"
#include "engine/journal_entries.h"

namespace venra::engine {
namespace {

struct Entry {
  uint8_t type = 0;
  int role = 0;
  uint64_t number = 0;   // original or committed length, or offset of the bytes
  uint64_t bytesAt = 0;  // where the bytes lie in the journal
  uint64_t bytesLength = 0;
};

// The entries of one interval, and whether its commit entry ends it.
struct Interval {
  std::vector<Entry> entries;
  bool committed = false;
};

// What the begin entry says: the interval and the schema of the last commit.
struct Identity {
  uint64_t interval = 0;
  int recordSize = 0;
  KeySpecPairs schema;
};

// The begin entry's payload; false when it is not one.
bool decodeBegin(std::span<const uint8_t> payload, Identity& id) {
  const size_t magic = std::strlen(kJournalMagic);
  if (payload.size() < 2 + magic + 12 || payload[0] != 0 || payload[1] != magic ||
      std::memcmp(payload.data() + 2, kJournalMagic, magic) != 0) {
    return false;
  }
  const uint8_t* p = payload.data() + 2 + magic;
  id.interval = getLe64(p);
  id.recordSize = getLe16(p + 8);
  size_t keys = getLe16(p + 10);
  if (keys > kMaxIndices || payload.size() != 2 + magic + 12 + 4 * keys) return false;
  for (size_t k = 0; k < keys; ++k) {
    id.schema.emplace_back(static_cast<int16_t>(getLe16(p + 12 + 4 * k)),
                           static_cast<int16_t>(getLe16(p + 14 + 4 * k)));
  }
  return true;
}

// The valid entries from at up to end, the first interval numbered number, each one after a
// commit entry the next; the first torn or damaged entry ends them.
void readIntervals(int fd, uint64_t at, uint64_t end, uint64_t number,
                   std::vector<Interval>& intervals) {
  std::vector<uint8_t> payload;
  intervals.emplace_back();
  while (at + 8 <= end) {
    uint8_t head[8];
    if (!readExact(fd, at, head)) break;
    uint32_t length = getLe32(head);
    if (length < 2 || length > kMaxJournalPayload || at + 8 + length > end) break;
    payload.resize(length);
    if (!readExact(fd, at + 8, payload)) break;
    if (entryChecksum(number, payload) != getLe32(head + 4)) break;
    Entry e;
    e.type = payload[0];
    e.role = payload[1];
    size_t fields = 2;
    if (e.type < kLengthEntry || e.type > kLastEntryType) break;
    if (entryHasNumber(e.type)) {
      if (fields + 8 > length) break;
      e.number = getLe64(payload.data() + fields);
      fields += 8;
    }
    e.bytesAt = at + 8 + fields;
    e.bytesLength = length - fields;
    at += 8 + length;
    if (e.type == kCommitEntry) {
      intervals.back().committed = true;
      intervals.emplace_back();
      ++number;
      continue;
    }
    intervals.back().entries.push_back(e);
  }
}

// The begin entry, then the intervals after it. false when there is no valid begin entry;
// foreign then tells whether one of another format is there.
bool readJournal(int fd, uint64_t end, Identity& id, std::vector<Interval>& intervals,
                 bool& foreign) {
  foreign = false;
  uint8_t head[8];
  if (end < 8 || !readExact(fd, 0, head)) return false;
  uint32_t length = getLe32(head);
  if (length < 2 || length > kMaxJournalPayload || 8 + length > end) return false;
  std::vector<uint8_t> payload(length);
  if (!readExact(fd, 8, payload) || entryChecksum(0, payload) != getLe32(head + 4)) return false;
  if (!decodeBegin(payload, id)) {
    foreign = payload[0] == kBeginEntry;
    return false;
  }
  readIntervals(fd, 8 + length, end, id.interval, intervals);
  return true;
}

// Original lengths by role (-1: the file was absent); the first entry of a role counts.
std::map<int, int64_t> originalLengths(const std::vector<Entry>& entries) {
  std::map<int, int64_t> lengths;
  for (const Entry& e : entries) {
    if (e.type == kLengthEntry || e.type == kAbsentEntry) {
      lengths.emplace(e.role, e.type == kLengthEntry ? static_cast<int64_t>(e.number) : -1);
    }
  }
  return lengths;
}

// An open descriptor of one of the database's files, found by role.
using RoleFiles = std::map<int, int>;

void closeRoleFiles(RoleFiles& files) {
  for (auto& [role, fd] : files) {
    if (fd >= 0) ::close(fd);
    fd = -1;
  }
}

// The database's files a crash left, opened for the check and the restore; -1 for an absent one.
// false when one is a link or special file (nothing is then done at all).
bool openRoleFiles(const std::string& base, const std::map<int, int64_t>& lengths,
                   RoleFiles& files) {
  for (const auto& [role, length] : lengths) {
    std::string name = journalRoleFile(base, role);
    int fd = openRegularFile(name, true);
    struct stat info {};
    if (fd < 0 && ::lstat(name.c_str(), &info) == 0) {
      closeRoleFiles(files);
      return false;  // something is there that cannot be opened as a regular file
    }
    files[role] = fd;
  }
  return true;
}

// The header of an open file; false when it has none.
bool headerOf(int fd, FileHeader& header) {
  uint8_t bytes[kHeaderBytes];
  if (!readExact(fd, 0, bytes)) return false;
  header = decodeFileHeader(ConstHeaderBytes(bytes, kHeaderBytes));
  return true;
}

// The kept original of the item at offset of the role's file, if the journal holds it.
const Entry* originalAt(const std::vector<Entry>& entries, int role, uint64_t offset) {
  for (const Entry& e : entries) {
    if (e.type == kBytesEntry && e.role == role && e.number == offset) return &e;
  }
  return nullptr;
}

// Bytes [offset, offset + out.size()) of the role's file as the journal's first interval found
// them: the file's bytes with every original the journal keeps for them laid over, the earliest
// last.
bool committedBytes(int journalFd, int fd, const std::vector<Entry>& entries, int role,
                    uint64_t offset, std::span<uint8_t> out) {
  if (!readExact(fd, offset, out)) return false;
  std::vector<uint8_t> original;
  for (auto it = entries.rbegin(); it != entries.rend(); ++it) {
    const Entry& e = *it;
    if (e.type != kBytesEntry || e.role != role) continue;
    uint64_t from = std::max(e.number, offset);
    uint64_t to = std::min(e.number + e.bytesLength, offset + out.size());
    if (from >= to) continue;
    original.resize(to - from);
    if (!readExact(journalFd, e.bytesAt + (from - e.number), original)) return false;
    std::memcpy(out.data() + (from - offset), original.data(), original.size());
  }
  return true;
}

// Whether the journal belongs to the database whose files are open here: a create's journal
// holds only absent files, which are no more than what the create makes; an open database's
// journal has the data file's schema and every file's format, and no file is shorter than it
// was at the last commit.
bool belongs(int journalFd, const Identity& id, const std::vector<Entry>& entries,
             const std::map<int, int64_t>& lengths, const RoleFiles& files) {
  const int keyCount = static_cast<int>(id.schema.size());
  for (const auto& [role, length] : lengths) {
    int fd = files.at(role);
    int64_t size = fd >= 0 ? fileLength(fd) : -1;
    if (length < 0) {
      // Absent at the interval's start: a create, or an index added since the last commit.
      bool young = role == kDataRole ? keyCount == 0 : role >= indexRole(keyCount);
      uint64_t most = kHeaderBytes + (role == kDataRole ? static_cast<uint64_t>(id.recordSize) : 0);
      if (!young || (keyCount == 0 && size > static_cast<int64_t>(most))) return false;
      continue;
    }
    if (keyCount == 0 || role >= indexRole(keyCount) || size < length) return false;
  }
  if (keyCount == 0) return true;
  // The data file: its format, and the header record as committed names the schema. Every
  // interval keeps the data file's header first, so its journal always speaks of it.
  auto data = files.find(kDataRole);
  if (data == files.end()) return false;
  int dataFd = data->second;
  FileHeader h;
  if (dataFd < 0 || !headerOf(dataFd, h) || h.kind != kFileKindData ||
      h.size != static_cast<uint32_t>(id.recordSize)) {
    return false;
  }
  std::vector<uint8_t> record(static_cast<size_t>(id.recordSize));
  if (record.size() < 2 + 4u * keyCount ||
      !committedBytes(journalFd, dataFd, entries, kDataRole, kHeaderBytes, record)) {
    return false;
  }
  if (getLe16(record.data()) != keyCount) return false;
  for (int k = 0; k < keyCount; ++k) {
    if (getLe16(record.data() + 2 + 4 * k) != static_cast<uint16_t>(id.schema[k].first) ||
        getLe16(record.data() + 4 + 4 * k) != static_cast<uint16_t>(id.schema[k].second)) {
      return false;
    }
  }
  // Every touched file keeps the format its committed header gives.
  for (const auto& [role, fd] : files) {
    if (fd < 0 || lengths.at(role) < 0) continue;
    const Entry* saved = originalAt(entries, role, 0);
    FileHeader now;
    if (!headerOf(fd, now)) return false;
    if (saved == nullptr || saved->bytesLength != kHeaderBytes) continue;
    uint8_t bytes[kHeaderBytes];
    if (!readExact(journalFd, saved->bytesAt, bytes)) return false;
    FileHeader then = decodeFileHeader(ConstHeaderBytes(bytes, kHeaderBytes));
    if (then.kind != now.kind || then.size != now.size || then.recordBytes != now.recordBytes ||
        then.duplicates != now.duplicates) {
      return false;
    }
    bool index = role != kDataRole;
    if (index && (now.kind != kFileKindIndex ||
                  now.size != id.schema[role - indexRole(0)].second +
                                  (now.duplicates != 0 ? kSequenceBytes : 0))) {
      return false;
    }
  }
  return true;
}

// Writes the originals back and cuts the files to their original lengths; an absent one goes.
bool restore(int journalFd, const std::string& base, const std::vector<Entry>& entries,
             const std::map<int, int64_t>& lengths, const RoleFiles& files, bool sync) {
  bool ok = true;
  std::vector<uint8_t> bytes;
  for (const Entry& e : entries) {
    if (e.type != kBytesEntry || !lengths.contains(e.role) || lengths.at(e.role) < 0) continue;
    int fd = files.at(e.role);
    std::string name = journalRoleFile(base, e.role);
    bytes.resize(e.bytesLength);
    ok = ok && fd >= 0 && readExact(journalFd, e.bytesAt, bytes) &&
         writeFileBytes(fd, name, e.number, bytes);
  }
  for (const auto& [role, length] : lengths) {
    std::string name = journalRoleFile(base, role);
    if (length < 0) {
      ok = ok && removeFile(name);
      continue;
    }
    int fd = files.at(role);
    ok = ok && fd >= 0 && truncateFile(fd, name, static_cast<uint64_t>(length)) &&
         (!sync || syncFile(fd, name));
  }
  return ok;
}

// Writes the new bytes of every committed interval again, in order, and gives each file the
// length of its last commit (where they reached the file already: the same bytes again).
bool replay(int journalFd, const std::string& base, const std::vector<Interval>& intervals,
            const RoleFiles& files) {
  bool ok = true;
  std::vector<uint8_t> bytes;
  for (const Interval& interval : intervals) {
    if (!interval.committed) continue;
    for (const Entry& e : interval.entries) {
      if (e.type != kRedoEntry && e.type != kSizeEntry) continue;
      int fd = files.at(e.role);
      std::string name = journalRoleFile(base, e.role);
      if (e.type == kSizeEntry) {
        ok = ok && fd >= 0 && truncateFile(fd, name, e.number);
        continue;
      }
      bytes.resize(e.bytesLength);
      ok = ok && fd >= 0 && readExact(journalFd, e.bytesAt, bytes) &&
           writeFileBytes(fd, name, e.number, bytes);
    }
  }
  return ok;
}

// The files as the last commit left them: the committed intervals written again, the unfinished
// one put back, then every file flushed.
bool putBack(int journalFd, const std::string& base, const std::vector<Interval>& intervals,
             const RoleFiles& files) {
  bool ok = replay(journalFd, base, intervals, files);
  const Interval& last = intervals.back();
  if (!last.committed) {
    ok = ok && restore(journalFd, base, last.entries, originalLengths(last.entries), files, false);
  }
  for (const auto& [role, fd] : files) {
    ok = ok && (fd < 0 || syncFile(fd, journalRoleFile(base, role)));
  }
  return ok;
}

// Whether the entries hang together as the engine writes them: a file's length comes before its
// bytes; a committed interval makes no file, gives the length of every file it has new bytes
// for, and grows no file by more than the journal holds.
bool wellFormed(const std::vector<Interval>& intervals, const std::map<int, int64_t>& lengths,
                uint64_t journalBytes) {
  for (const Interval& interval : intervals) {
    std::map<int, uint64_t> sizes;
    for (const Entry& e : interval.entries) {
      if (!lengths.contains(e.role)) return false;
      if (interval.committed && e.type == kAbsentEntry) return false;
      if (e.type == kSizeEntry) sizes[e.role] = e.number;
    }
    if (!interval.committed) continue;
    for (const Entry& e : interval.entries) {
      int64_t original = lengths.at(e.role);
      if (e.type == kSizeEntry && (original < 0 || e.number < static_cast<uint64_t>(original) ||
                                   e.number - static_cast<uint64_t>(original) > journalBytes)) {
        return false;
      }
      if (e.type != kRedoEntry) continue;
      auto size = sizes.find(e.role);
      if (size == sizes.end() || e.number > size->second ||
          e.bytesLength > size->second - e.number) {
        return false;
      }
    }
  }
  return true;
}

// A journal that is not a regular file, or not this database's: put aside, never applied.
Recovery setAside(const char* baseName) {
  const std::string path = journalFileName(baseName);
  if (!renameFile(path, badJournalFileName(baseName)) || !syncFolderOf(path)) {
    return Recovery::Failed;
  }
  return Recovery::SetAside;
}

}  // namespace

Recovery journalRecover(const char* baseName) {
  const std::string path = journalFileName(baseName);
  struct stat info {};
  if (::lstat(path.c_str(), &info) != 0) return errno == ENOENT ? Recovery::None : Recovery::Failed;
  if (!S_ISREG(info.st_mode)) return setAside(baseName);
  int fd = openRegularFile(path, false);
  if (fd < 0) return Recovery::Failed;
  engine().fileRefusal[0] = '\0';

  Identity id;
  std::vector<Interval> intervals;
  int64_t size = fileLength(fd);
  bool foreign = false;
  bool begun = size >= 0 && readJournal(fd, static_cast<uint64_t>(size), id, intervals, foreign);
  if (foreign) {  // a journal of another format: kept, never applied
    ::close(fd);
    return setAside(baseName);
  }
  // Roles the database cannot have are ignored, as is everything about them.
  std::vector<Entry> entries;
  for (Interval& interval : intervals) {
    std::erase_if(interval.entries,
                  [](const Entry& e) { return journalRoleFile("", e.role).empty(); });
    entries.insert(entries.end(), interval.entries.begin(), interval.entries.end());
  }
  if (!begun || entries.empty()) {
    ::close(fd);
    if (!removeFile(path) || !syncFolderOf(path)) return Recovery::Failed;
    return Recovery::Discarded;
  }
  // The lengths the files had at the journal's start: the first entry of a role counts.
  std::map<int, int64_t> lengths = originalLengths(entries);
  RoleFiles files;
  Recovery result = Recovery::Restored;
  if (!openRoleFiles(baseName, lengths, files)) {
    result = Recovery::Failed;  // a link or special file where one of the database's files is
  } else if (!wellFormed(intervals, lengths, static_cast<uint64_t>(size)) ||
             !belongs(fd, id, entries, lengths, files)) {
    result = Recovery::SetAside;
  } else if (!putBack(fd, baseName, intervals, files) || !syncFolderOf(path)) {
    result = Recovery::Failed;
  }
  closeRoleFiles(files);
  ::close(fd);
  if (result == Recovery::SetAside) return setAside(baseName);
  if (result == Recovery::Failed) return result;
  if (!removeFile(path) || !syncFolderOf(path)) return Recovery::Failed;
  return result;
}

bool journalRollback(Journal& j) {
  journalCheck(j);
  if (j.path.empty()) return false;  // nothing kept: the change cannot be undone
  // A journal cut short from outside no longer holds the originals it kept.
  if (j.fd >= 0 && fileLength(j.fd) < static_cast<int64_t>(j.end)) return failed();
  // The power-safe commits it keeps may be all that is left of bytes a file cut short since has
  // lost: the journal stays for the next open.
  if (j.lastCommitted != 0 && !journalMapWritesKept(j)) return false;
  // What the journal file holds for the running interval (after the commits it keeps), and the
  // original lengths known in memory (growth may not have reached the file yet).
  std::vector<Entry> entries;
  if (j.fd >= 0 && j.end > j.intervalStart) {
    std::vector<Interval> intervals;
    if (j.intervalStart == 0) {
      Identity id;
      bool foreign = false;
      readJournal(j.fd, j.end, id, intervals, foreign);
    } else {
      readIntervals(j.fd, j.intervalStart, j.end, j.interval, intervals);
    }
    // Its own commit entry, when a failed commit got that far, ends nothing here.
    for (const Interval& interval : intervals) {
      entries.insert(entries.end(), interval.entries.begin(), interval.entries.end());
    }
  }
  std::map<int, int64_t> lengths;
  for (const auto& [role, state] : j.files) lengths[role] = state.originalLength;
  std::erase_if(entries, [&](const Entry& e) { return !lengths.contains(e.role); });
  RoleFiles files;
  for (const auto& [role, length] : lengths) {
    files[role] = -1;
    for (const FileSlot& slot : engine().slots) {
      if (slot.open() && slot.journal == &j && slot.journalRole == role) {
        files[role] = ::dup(slot.fd);
        break;
      }
    }
    if (files[role] < 0 && length >= 0) {
      files[role] = openRegularFile(journalRoleFile(j.baseName, role), true);
    }
  }
  // The engine never cuts a file below its length at the interval's start: one that is shorter
  // was cut from outside, and putting it back to that length would only fill it with zeros.
  for (const auto& [role, length] : lengths) {
    if (length >= 0 && files[role] >= 0 && fileLength(files[role]) < length) {
      closeRoleFiles(files);
      return failed();
    }
  }
  bool ok = restore(j.fd, j.baseName, entries, lengths, files, j.powerSafe);
  closeRoleFiles(files);
  // The commits the journal keeps are flushed before it lets them go.
  if (ok && j.powerSafe) ok = journalFlushFiles(j, false);
  // The journal is emptied only once the files are back; it frees its space at once.
  if (ok && j.fd >= 0) {
    j.map.reset();  // the map must not reach past the file's end
    ok = truncateFile(j.fd, j.path, 0) && (!journalVoidsDurably(j) || syncFile(j.fd, j.path));
  }
  if (!ok) return false;
  journalEmptied(j);
  return true;
}

}  // namespace venra::engine
