#include "engine/tools/database_repair.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <vector>

#include "engine/btree_insert.h"
#include "engine/byte_codec.h"
#include "engine/database_lock.h"
#include "engine/database_table.h"
#include "engine/file_header.h"
#include "engine/file_io.h"
#include "engine/file_layer.h"
#include "engine/journal.h"
#include "engine/text_report.h"

namespace venra::engine {
namespace {

using Report = TextReport;

struct Schema {
  int16_t recordSize = 0;
  int keyCount = 0;
  KeySpec keys[kMaxIndices] = {};
};

bool isReleased(const std::vector<uint8_t>& record) {
  for (size_t i = 4; i < record.size(); ++i) {
    if (record[i] != 0) return false;
  }
  return true;
}

// Reads the data file's header and header record; false when they cannot guide a repair.
bool readSchema(int fd, Schema& schema, Report& report) {
  uint8_t bytes[kHeaderBytes];
  if (!readExact(fd, 0, bytes)) {
    report.line(
        "Die Datendatei hat keinen vollständigen Dateikopf: Es lässt sich nichts reparieren.");
    return false;
  }
  FileHeader h = decodeFileHeader(ConstHeaderBytes(bytes, kHeaderBytes));
  if (h.kind != kFileKindData || h.size < 6 || h.size > kMaxRecordSize || h.recordBytes != h.size) {
    report.line(
        "Der Dateikopf der Datendatei ist beschädigt (Art %u, Satzlänge %u): Es lässt sich "
        "nichts reparieren.",
        h.kind, h.size);
    return false;
  }
  schema.recordSize = static_cast<int16_t>(h.size);
  std::vector<uint8_t> record(h.size);
  if (!readExact(fd, kHeaderBytes, record)) {
    report.line("Die Datendatei hat keinen Kopfsatz: Es lässt sich nichts reparieren.");
    return false;
  }
  int n = static_cast<int16_t>(getLe16(record.data()));
  if (n < 1 || n > kMaxIndices || 2 + 4 * n > h.size) {
    report.line("Der Kopfsatz nennt %d Indizes: Es lässt sich nichts reparieren.", n);
    return false;
  }
  for (int k = 0; k < n; ++k) {
    KeySpec spec{static_cast<int16_t>(getLe16(record.data() + 2 + 4 * k)),
                 static_cast<int16_t>(getLe16(record.data() + 4 + 4 * k))};
    if (spec.offset < 0 || spec.length < 1 || spec.length > kMaxKeyLength ||
        spec.offset + spec.length > h.size) {
      report.line("Index %d im Kopfsatz ist beschädigt: Es lässt sich nichts reparieren.", k);
      return false;
    }
    schema.keys[k] = spec;
  }
  schema.keyCount = n;
  return true;
}

// The duplicates flag an index had: from its own header when that still fits its key; else
// duplicates allowed, which accepts every set of keys.
int16_t duplicatesOf(const std::string& name, const KeySpec& spec) {
  int fd = openRegularFile(name, false);
  if (fd < 0) return 1;
  uint8_t bytes[kHeaderBytes];
  bool read = readExact(fd, 0, bytes);
  ::close(fd);
  if (!read) return 1;
  FileHeader h = decodeFileHeader(ConstHeaderBytes(bytes, kHeaderBytes));
  if (h.kind != kFileKindIndex) return 1;
  if (h.duplicates == 0 && h.size == spec.length) return 0;
  return 1;
}

// Sorts the data file's records into those in use and those released (by their bytes).
bool scanDataFile(int fd, const Schema& schema, std::vector<int32_t>& live,
                  std::vector<int32_t>& released, uint64_t& records) {
  int64_t length = fileLength(fd);
  if (length < static_cast<int64_t>(kHeaderBytes)) return false;
  records = (static_cast<uint64_t>(length) - kHeaderBytes) / schema.recordSize;
  if (records > static_cast<uint64_t>(kMaxRecordNumber)) records = kMaxRecordNumber;
  std::vector<uint8_t> record(schema.recordSize);
  for (int32_t n = 2; n <= static_cast<int32_t>(records); ++n) {
    if (!readExact(fd, recordOffset(n, schema.recordSize), record)) return false;
    (isReleased(record) ? released : live).push_back(n);
  }
  return true;
}

// Whether the data file's header and free list already say what a rebuild would write: the
// records in use counted, every released record on the free list once and nothing else, no
// mark, no partial record at the end. Such a file is left untouched, so that a repair of a
// sound database never has a moment in which its free list is half rewritten.
bool dataFileIsSound(int fd, const Schema& schema, uint64_t records,
                     const std::vector<int32_t>& live, const std::vector<int32_t>& released) {
  uint8_t bytes[kHeaderBytes];
  if (!readExact(fd, 0, bytes)) return false;
  FileHeader h = decodeFileHeader(ConstHeaderBytes(bytes, kHeaderBytes));
  if (h.modified != 0 || h.inUse != live.size() + 1 || h.root != 0 || h.keys != 0) return false;
  if (static_cast<uint64_t>(fileLength(fd)) != kHeaderBytes + records * schema.recordSize) {
    return false;
  }
  std::vector<bool> onList(records + 1, false);
  for (int32_t n : released) onList[n] = true;
  std::vector<uint8_t> record(schema.recordSize);
  size_t seen = 0;
  for (uint32_t n = h.freeHead; n != 0; ++seen) {
    if (n > records || !onList[n] || seen >= released.size()) return false;
    onList[n] = false;  // a second visit is a loop
    if (!readExact(fd, recordOffset(static_cast<int32_t>(n), schema.recordSize), record)) {
      return false;
    }
    n = getLe32(record.data());
  }
  return seen == released.size();
}

// Rewrites the released records and the data file's header: a fresh free list through every
// released record, the records in use counted, the mark cleared. The records in use are not
// touched, and a released record stays released however far this got, so a second run gets
// the same result.
bool rebuildDataFile(int fd, const std::string& name, const Schema& schema, uint64_t records,
                     const std::vector<int32_t>& live, const std::vector<int32_t>& released,
                     Report& report) {
  if (dataFileIsSound(fd, schema, records, live, released)) {
    report.line("Datendatei: %zu Datensätze, %zu freie Sätze in der Freiliste; unverändert",
                live.size(), released.size());
    return true;
  }
  std::vector<uint8_t> record(schema.recordSize);
  // Linked so that the lowest number is given out first.
  uint32_t head = 0;
  for (auto it = released.rbegin(); it != released.rend(); ++it) {
    std::fill(record.begin(), record.end(), 0);
    putLe32(record.data(), head);
    if (!writeFileBytes(fd, name, recordOffset(*it, schema.recordSize), record)) return false;
    head = static_cast<uint32_t>(*it);
  }
  int64_t length = fileLength(fd);
  uint64_t whole = kHeaderBytes + records * schema.recordSize;
  if (static_cast<uint64_t>(length) != whole && !truncateFile(fd, name, whole)) return false;
  uint8_t header[kHeaderBytes];
  if (!readExact(fd, 0, header)) return false;
  putHeaderName(HeaderBytes(header, kHeaderBytes), name.c_str());
  putLe32(header + header_offset::kFreeHead, head);
  putLe32(header + header_offset::kInUse, static_cast<uint32_t>(live.size() + 1));
  putLe32(header + header_offset::kRoot, 0);
  putLe32(header + header_offset::kKeys, 0);
  putLe16(header + header_offset::kModified, 0);
  if (!writeFileBytes(fd, name, 0, header) || !syncFile(fd, name)) return false;
  report.line("Datendatei: %zu Datensätze, %zu freie Sätze in der Freiliste", live.size(),
              released.size());
  return true;
}

// The name a new index file is built under until it is complete: "<base>.rp<k>" (as long as
// the index file's own name).
std::string repairFileName(const char* baseName, int k) {
  return std::string(baseName) + ".rp" + std::to_string(k);
}

enum class Built { kDone, kEqualKeys, kFailed };

// Builds index k anew under its temporary name from the records in use, and makes it durable
// with the index file's own name in its header, ready to be renamed into place.
Built buildIndexFile(const char* baseName, int k, const Schema& schema, int16_t duplicates,
                     int dataFd, const std::vector<int32_t>& live) {
  const std::string temporary = repairFileName(baseName, k);
  const std::string final = indexFileName(baseName, k);
  removeFile(temporary);  // left by a repair that was stopped
  if (lioCreate(temporary.c_str(), schema.keys[k].length, kFileKindIndex, duplicates) != 0) {
    return Built::kFailed;
  }
  int16_t slot = lioOpen(temporary.c_str());
  if (slot < 0) return Built::kFailed;
  Database keys;  // only its key definitions, for takeKey
  keys.keyCount = static_cast<int16_t>(schema.keyCount);
  std::copy(schema.keys, schema.keys + schema.keyCount, keys.keys);
  std::vector<uint8_t> record(schema.recordSize);
  Built built = Built::kDone;
  for (int32_t n : live) {
    if (!readExact(dataFd, recordOffset(n, schema.recordSize), record)) {
      built = Built::kFailed;
      break;
    }
    takeKey(keys, static_cast<int16_t>(k), record.data());
    int32_t r = lioInsert(slot, engine().keyBuffer, n);
    if (r != n) {
      built = r > 0 ? Built::kEqualKeys : Built::kFailed;
      break;
    }
  }
  if (built != Built::kDone) {
    lioDiscard(slot);
    removeFile(temporary);
    return built;
  }
  if (lioClose(slot) != 0) return Built::kFailed;
  int fd = openRegularFile(temporary, true);
  if (fd < 0) return Built::kFailed;
  uint8_t header[kHeaderBytes];
  bool done = readExact(fd, 0, header);
  if (done) {
    putHeaderName(HeaderBytes(header, kHeaderBytes), final.c_str());
    done = writeFileBytes(fd, temporary, 0, header) && syncFile(fd, temporary);
  }
  ::close(fd);
  return done ? Built::kDone : Built::kFailed;
}

}  // namespace

// The repair changes nothing the database's users see until its new index files are complete
// and on disk: they are built under temporary names, the data file's free list and header are
// rewritten (which leaves every record as it is), and each new index file then replaces the
// old one by a rename, after which the folder is synced. Killed at any moment, the repair
// leaves files that hold every record; a second run finishes the work.
RepairResult repairDatabase(const char* baseName) {
  RepairResult result;
  Report report;
  auto fail = [&](const char* format, auto... arguments) {
    if constexpr (sizeof...(arguments) == 0) {
      report.line("%s", format);
    } else {
      report.line(format, arguments...);
    }
    result.report = report.text();
    return result;
  };
  engine().activeJournal = nullptr;  // the files made here belong to no open database
  DatabaseLockHold lock(baseName);
  if (lock.result() == LockResult::InUse)
    return fail(
        "Die Datenbank wird gerade von einem anderen Programm benutzt: Es wurde nichts geändert.");
  switch (journalRecover(baseName)) {
    case Recovery::Restored:
      report.line("Protokoll: Der zuletzt gesicherte Stand wurde wiederhergestellt.");
      break;
    case Recovery::Discarded:
      report.line("Protokoll: war leer und wurde entfernt.");
      break;
    case Recovery::SetAside:
      report.line("Protokoll: gehörte nicht zu dieser Datenbank; beiseitegelegt als %s",
                  badJournalFileName(baseName).c_str());
      break;
    case Recovery::Failed:
      return fail("Protokoll: ließ sich nicht anwenden; es wurde nichts geändert.");
    case Recovery::None:
      break;
  }
  const std::string dataName = dataFileName(baseName);
  int fd = openRegularFile(dataName, true);
  if (fd < 0)
    return fail("%s lässt sich nicht öffnen: Es lässt sich nichts reparieren.", dataName.c_str());
  struct Closer {
    int fd;
    ~Closer() { ::close(fd); }
  } closer{fd};

  Schema schema;
  std::vector<int32_t> live, released;
  uint64_t records = 0;
  if (!readSchema(fd, schema, report)) {
    result.report = report.text();
    return result;
  }
  if (!scanDataFile(fd, schema, live, released, records)) {
    return fail("%s ist nicht lesbar: Es wurde nichts geändert.", dataName.c_str());
  }

  for (int k = 0; k < schema.keyCount; ++k) {
    const std::string name = indexFileName(baseName, k);
    int16_t duplicates = duplicatesOf(name, schema.keys[k]);
    Built built = buildIndexFile(baseName, k, schema, duplicates, fd, live);
    if (built == Built::kEqualKeys) {
      // Equal keys in an index that refuses them: it is made again allowing them.
      report.line("%s: gleiche Schlüssel gefunden; der Index lässt sie jetzt zu", name.c_str());
      built = buildIndexFile(baseName, k, schema, 1, fd, live);
    }
    if (built != Built::kDone) {
      for (int j = 0; j <= k; ++j) removeFile(repairFileName(baseName, j));
      return fail("%s ließ sich nicht neu aufbauen: Es wurde nichts geändert.", name.c_str());
    }
  }

  if (!rebuildDataFile(fd, dataName, schema, records, live, released, report)) {
    return fail("Die Datendatei ließ sich nicht schreiben.");
  }
  for (int k = 0; k < schema.keyCount; ++k) {
    const std::string name = indexFileName(baseName, k);
    if (!renameFile(repairFileName(baseName, k), name)) {
      return fail("%s ließ sich nicht an die Stelle der alten Datei legen.", name.c_str());
    }
    report.line("%s: neu aufgebaut mit %zu Schlüsseln", name.c_str(), live.size());
  }
  if (!syncFolderOf(dataName))
    return fail("Der Ordner ließ sich nicht auf den Datenträger schreiben.");
  result.done = true;
  result.report = report.text();
  return result;
}

}  // namespace venra::engine
