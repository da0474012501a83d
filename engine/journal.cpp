#include "engine/journal.h"

#include <fcntl.h>
#include <unistd.h>

#include <array>
#include <cstring>
#include <vector>

#include "engine/byte_codec.h"
#include "engine/engine_state.h"
#include "engine/file_io.h"

namespace venra::engine {
namespace {

enum EntryType : uint8_t { kBegin = 0, kLength = 1, kAbsent = 2, kBytes = 3 };

void putLe64(uint8_t* p, uint64_t value) {
  putLe32(p, static_cast<uint32_t>(value));
  putLe32(p + 4, static_cast<uint32_t>(value >> 32));
}

// Frames and appends one entry to the open journal.
bool append(Journal& j, EntryType type, const std::string& name, uint64_t number,
            std::span<const uint8_t> bytes = {});

bool keepOriginal(Journal& j, FileSlot& slot, uint64_t offset, size_t length);

// Starts the journal of an interval: the begin entry, then the headers of all the database's
// files, which the first changes overwrite anyway (one sync then covers them all).
bool openJournal(Journal& j) {
  if (j.fd >= 0) return true;
  if (j.path.empty()) return false;
  j.fd = createOrEmptyFile(j.path);
  if (j.fd < 0) return false;
  j.end = 0;
  if (j.powerSafe && !syncFolderOf(j.path)) return false;
  if (!append(j, kBegin, kJournalMagic, 0)) return false;
  for (FileSlot& slot : engine().slots) {
    if (slot.open() && slot.journal == &j && !keepOriginal(j, slot, 0, kHeaderBytes)) {
      return false;
    }
  }
  return true;
}

bool append(Journal& j, EntryType type, const std::string& name, uint64_t number,
            std::span<const uint8_t> bytes) {
  std::vector<uint8_t> entry(8 + 2 + name.size());
  entry[8] = type;
  entry[9] = static_cast<uint8_t>(name.size());
  std::memcpy(entry.data() + 10, name.data(), name.size());
  if (type == kLength || type == kBytes) {
    size_t at = entry.size();
    entry.resize(at + 8);
    putLe64(entry.data() + at, number);
  }
  entry.insert(entry.end(), bytes.begin(), bytes.end());
  std::span<const uint8_t> payload(entry.data() + 8, entry.size() - 8);
  putLe32(entry.data(), static_cast<uint32_t>(payload.size()));
  putLe32(entry.data() + 4, crc32(payload));
  if (!writeFileBytes(j.fd, j.path, j.end, entry)) return false;
  j.end += entry.size();
  j.synced = false;
  return true;
}

}  // namespace

uint32_t crc32(std::span<const uint8_t> bytes) {
  static const std::array<uint32_t, 256> table = [] {
    std::array<uint32_t, 256> t{};
    for (uint32_t i = 0; i < 256; ++i) {
      uint32_t c = i;
      for (int k = 0; k < 8; ++k) c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
      t[i] = c;
    }
    return t;
  }();
  uint32_t c = 0xFFFFFFFFu;
  for (uint8_t b : bytes) c = table[(c ^ b) & 0xFF] ^ (c >> 8);
  return c ^ 0xFFFFFFFFu;
}

std::string journalFileName(const char* baseName) { return std::string(baseName) + ".jn"; }

void journalInit(Journal& journal, const char* baseName) {
  journal = Journal();
  journal.path = journalFileName(baseName);
}

bool journalNoteAbsent(Journal& j, const std::string& file) {
  if (j.path.empty() || j.originalLength.contains(file)) return true;  // no journal kept
  if (!openJournal(j) || !append(j, kAbsent, file, 0)) return false;
  j.originalLength[file] = -1;
  return true;
}

namespace {

// Notes the file's original length and keeps the original bytes of the item at offset, once
// per interval.
bool keepOriginal(Journal& j, FileSlot& slot, uint64_t offset, size_t length) {
  if (j.path.empty()) return true;  // no journal kept
  if (!openJournal(j)) return false;
  const std::string file = slot.name;
  auto known = j.originalLength.find(file);
  if (known == j.originalLength.end()) {
    int64_t size = fileLength(slot.fd);
    if (size < 0 || !append(j, kLength, file, static_cast<uint64_t>(size))) return false;
    known = j.originalLength.emplace(file, size).first;
  }
  int64_t original = known->second;
  if (original < 0 || offset >= static_cast<uint64_t>(original)) return true;  // growth only
  if (!j.saved.contains({file, offset})) {
    size_t kept =
        static_cast<size_t>(std::min<uint64_t>(length, static_cast<uint64_t>(original) - offset));
    std::vector<uint8_t> bytes(kept);
    if (!readExact(slot.fd, offset, bytes) || !append(j, kBytes, file, offset, bytes)) {
      return false;
    }
    j.saved.insert({file, offset});
  }
  return true;
}

}  // namespace

bool journalKeep(Journal& j, FileSlot& slot, uint64_t offset, size_t length) {
  return keepOriginal(j, slot, offset, length);
}

bool journalBeforeWrite(Journal& j, FileSlot& slot, uint64_t offset, size_t length) {
  if (!keepOriginal(j, slot, offset, length)) return false;
  auto known = j.originalLength.find(slot.name);
  bool overwrite = known->second >= 0 && offset < static_cast<uint64_t>(known->second);
  if (overwrite && j.powerSafe && !j.synced) {
    if (!syncFile(j.fd, j.path)) return false;
    j.synced = true;
  }
  return true;
}

int16_t journalCommit(Journal& j) {
  if (j.fd < 0) return 0;  // nothing changed since the last commit
  if (j.powerSafe) {
    for (FileSlot& slot : engine().slots) {
      if (slot.open() && slot.journal == &j && j.originalLength.contains(slot.name) &&
          !syncFile(slot.fd, slot.name)) {
        return -1;
      }
    }
  }
  if (!removeFile(j.path)) return -1;
  ::close(j.fd);
  j.fd = -1;
  j.originalLength.clear();
  j.saved.clear();
  j.synced = true;
  j.end = 0;
  return j.powerSafe && !syncFolderOf(j.path) ? -1 : 0;
}

void journalAbandon(Journal& j) {
  if (j.fd >= 0) ::close(j.fd);
  j.fd = -1;
}

}  // namespace venra::engine
