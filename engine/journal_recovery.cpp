// Putting a database's files back to their last committed state from its rollback journal.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <map>
#include <vector>

#include "engine/byte_codec.h"
#include "engine/file_io.h"
#include "engine/journal.h"

namespace venra::engine {
namespace {

struct Entry {
  uint8_t type = 0;
  std::string file;
  uint64_t number = 0;   // original length, or offset of the bytes
  uint64_t bytesAt = 0;  // where the original bytes lie in the journal
  uint64_t bytesLength = 0;
};

uint64_t getLe64(const uint8_t* p) {
  return getLe32(p) | (static_cast<uint64_t>(getLe32(p + 4)) << 32);
}

// The valid entries from the start of the journal; the first torn or damaged one ends them.
std::vector<Entry> readEntries(int fd) {
  std::vector<Entry> entries;
  int64_t size = fileLength(fd);
  uint64_t at = 0;
  uint64_t interval = 0;
  std::vector<uint8_t> payload;
  while (size >= 0 && at + 8 <= static_cast<uint64_t>(size)) {
    uint8_t frame[8];
    if (!readExact(fd, at, frame)) break;
    uint32_t length = getLe32(frame);
    if (length < 2 || length > kMaxJournalPayload ||
        at + 8 + length > static_cast<uint64_t>(size)) {
      break;
    }
    payload.resize(length);
    if (!readExact(fd, at + 8, payload)) break;
    Entry e;
    e.type = payload[0];
    size_t nameLength = payload[1];
    if (2 + nameLength > length) break;
    e.file.assign(reinterpret_cast<const char*>(payload.data() + 2), nameLength);
    size_t fields = 2 + nameLength;
    bool first = entries.empty();
    if (first != (e.type == 0)) break;  // exactly one begin entry, at the start
    if (e.type == 0 && e.file != kJournalMagic) break;
    if (e.type != 2) {
      if (fields + 8 > length) break;
      e.number = getLe64(payload.data() + fields);
      fields += 8;
    }
    if (e.type > 3) break;
    if (first) interval = e.number;
    if (entryChecksum(first ? 0 : interval, payload) != getLe32(frame + 4)) break;
    e.bytesAt = at + 8 + fields;
    e.bytesLength = length - fields;
    entries.push_back(e);
    at += 8 + length;
  }
  return entries;
}

// Whether every file the journal names as existing is still at least as long as it was: the
// engine only grows files between commits, so a shorter one belongs to something else.
bool belongsToFiles(const std::map<std::string, int64_t>& lengths) {
  for (const auto& [file, length] : lengths) {
    if (length < 0) continue;
    struct stat info {};
    if (::stat(file.c_str(), &info) != 0 || info.st_size < length) return false;
  }
  return true;
}

bool restore(int journalFd, const std::vector<Entry>& entries,
             const std::map<std::string, int64_t>& lengths) {
  std::map<std::string, int> files;
  bool ok = true;
  auto fileFd = [&](const std::string& name) {
    auto it = files.find(name);
    if (it == files.end()) it = files.emplace(name, ::open(name.c_str(), O_RDWR | O_CLOEXEC)).first;
    return it->second;
  };
  std::vector<uint8_t> bytes;
  for (const Entry& e : entries) {
    if (e.type != 3 || lengths.at(e.file) < 0) continue;
    int fd = fileFd(e.file);
    bytes.resize(e.bytesLength);
    ok = ok && fd >= 0 && readExact(journalFd, e.bytesAt, bytes) &&
         writeFileBytes(fd, e.file, e.number, bytes);
  }
  for (const auto& [file, length] : lengths) {
    if (length < 0) {
      ok = ok && removeFile(file);
      continue;
    }
    int fd = fileFd(file);
    ok = ok && fd >= 0 && truncateFile(fd, file, static_cast<uint64_t>(length)) &&
         syncFile(fd, file);
  }
  for (const auto& [name, fd] : files) {
    if (fd >= 0) ::close(fd);
  }
  return ok;
}

}  // namespace

Recovery journalRecover(const char* baseName) {
  const std::string path = journalFileName(baseName);
  int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return errno == ENOENT ? Recovery::None : Recovery::Failed;

  std::vector<Entry> entries = readEntries(fd);
  std::map<std::string, int64_t> lengths;
  bool wellFormed = true;
  for (const Entry& e : entries) {
    if (e.type == 1 || e.type == 2) {
      lengths.emplace(e.file, e.type == 1 ? static_cast<int64_t>(e.number) : -1);
    } else if (e.type == 3 && !lengths.contains(e.file)) {
      wellFormed = false;  // bytes are always preceded by their file's length
    }
  }
  Recovery result = Recovery::Restored;
  if (entries.size() <= 1) {
    result = Recovery::Discarded;
  } else if (!wellFormed || !belongsToFiles(lengths)) {
    ::close(fd);
    return renameFile(path, path + ".unused") ? Recovery::SetAside : Recovery::Failed;
  } else if (!restore(fd, entries, lengths) || !syncFolderOf(path)) {
    ::close(fd);
    return Recovery::Failed;
  }
  ::close(fd);
  if (!removeFile(path) || !syncFolderOf(path)) return Recovery::Failed;
  return result;
}

}  // namespace venra::engine
