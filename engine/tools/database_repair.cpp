#include "engine/tools/database_repair.h"

#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <vector>

#include "engine/btree_insert.h"
#include "engine/byte_codec.h"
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
    report.line("the data file has no complete header: nothing can be repaired");
    return false;
  }
  FileHeader h = decodeFileHeader(ConstHeaderBytes(bytes, kHeaderBytes));
  if (h.kind != kFileKindData || h.size < 6 || h.size > kMaxRecordSize || h.recordBytes != h.size) {
    report.line(
        "the data file's header is damaged (kind %u, record size %u): nothing can be "
        "repaired",
        h.kind, h.size);
    return false;
  }
  schema.recordSize = static_cast<int16_t>(h.size);
  std::vector<uint8_t> record(h.size);
  if (!readExact(fd, kHeaderBytes, record)) {
    report.line("the data file has no header record: nothing can be repaired");
    return false;
  }
  int n = static_cast<int16_t>(getLe16(record.data()));
  if (n < 1 || n > kMaxIndices || 2 + 4 * n > h.size) {
    report.line("the header record names %d indices: nothing can be repaired", n);
    return false;
  }
  for (int k = 0; k < n; ++k) {
    KeySpec spec{static_cast<int16_t>(getLe16(record.data() + 2 + 4 * k)),
                 static_cast<int16_t>(getLe16(record.data() + 4 + 4 * k))};
    if (spec.offset < 0 || spec.length < 1 || spec.length > kMaxKeyLength ||
        spec.offset + spec.length > h.size) {
      report.line("index %d of the header record is damaged: nothing can be repaired", k);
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
  int fd = ::open(name.c_str(), O_RDONLY | O_CLOEXEC);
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

// Rewrites the released records and the data file's header: a fresh free list through every
// released record, the records in use counted, the mark cleared. Gives the live record numbers.
bool rebuildDataFile(int fd, const std::string& name, const Schema& schema,
                     std::vector<int32_t>& live, Report& report) {
  int64_t length = fileLength(fd);
  uint64_t records = (static_cast<uint64_t>(length) - kHeaderBytes) / schema.recordSize;
  if (records > static_cast<uint64_t>(kMaxRecordNumber)) records = kMaxRecordNumber;
  std::vector<uint8_t> record(schema.recordSize);
  std::vector<int32_t> released;
  for (int32_t n = 2; n <= static_cast<int32_t>(records); ++n) {
    if (!readExact(fd, recordOffset(n, schema.recordSize), record)) return false;
    (isReleased(record) ? released : live).push_back(n);
  }
  // Linked so that the lowest number is given out first.
  uint32_t head = 0;
  for (auto it = released.rbegin(); it != released.rend(); ++it) {
    std::fill(record.begin(), record.end(), 0);
    putLe32(record.data(), head);
    if (!writeFileBytes(fd, name, recordOffset(*it, schema.recordSize), record)) return false;
    head = static_cast<uint32_t>(*it);
  }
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
  report.line("data file: %zu records, %zu released records in the free list", live.size(),
              released.size());
  return true;
}

// Fills index k of the open database from the live records; false on a key clash.
bool fillIndex(Database& db, int k, const std::vector<int32_t>& live) {
  std::vector<uint8_t> record(recordSizeOf(db));
  for (int32_t n : live) {
    if (lioRead(db.dataSlot, n, record.data()) != recordSizeOf(db)) return false;
    takeKey(db, static_cast<int16_t>(k), record.data());
    if (lioInsert(db.indexSlots[k], engine().keyBuffer, n) != n) return false;
  }
  return true;
}

}  // namespace

RepairResult repairDatabase(const char* baseName) {
  RepairResult result;
  Report report;
  engine().activeJournal = nullptr;  // the files made here belong to no open database
  switch (journalRecover(baseName)) {
    case Recovery::Restored:
      report.line("journal: the last committed state was restored");
      break;
    case Recovery::Discarded:
      report.line("journal: held nothing and was removed");
      break;
    case Recovery::SetAside:
      report.line("journal: belonged to other files; set aside as %s.unused",
                  journalFileName(baseName).c_str());
      break;
    case Recovery::Failed:
      report.line("journal: could not be applied; nothing was changed");
      result.report = report.text();
      return result;
    case Recovery::None:
      break;
  }
  const std::string dataName = dataFileName(baseName);
  int fd = ::open(dataName.c_str(), O_RDWR | O_CLOEXEC);
  if (fd < 0) {
    report.line("%s cannot be opened: nothing can be repaired", dataName.c_str());
    result.report = report.text();
    return result;
  }
  Schema schema;
  std::vector<int32_t> live;
  bool dataDone =
      readSchema(fd, schema, report) && rebuildDataFile(fd, dataName, schema, live, report);
  ::close(fd);
  if (!dataDone) {
    result.report = report.text();
    return result;
  }

  int16_t duplicates[kMaxIndices];
  for (int k = 0; k < schema.keyCount; ++k) {
    std::string name = indexFileName(baseName, k);
    duplicates[k] = duplicatesOf(name, schema.keys[k]);
    removeFile(name);
    if (lioCreate(name.c_str(), schema.keys[k].length, kFileKindIndex, duplicates[k]) != 0) {
      report.line("%s cannot be made anew", name.c_str());
      result.report = report.text();
      return result;
    }
  }
  int16_t h = btOpen(baseName);
  if (h <= 0) {
    report.line("the rebuilt database does not open: %s", btErrorText());
    result.report = report.text();
    return result;
  }
  Database& db = engine().fsys[h - 1];
  for (int k = 0; k < schema.keyCount; ++k) {
    std::string name = indexFileName(baseName, k);
    if (!fillIndex(db, k, live) && duplicates[k] == 0) {
      // Equal keys in an index that refuses them: it is made again allowing them.
      lioClose(db.indexSlots[k]);
      removeFile(name);
      lioCreate(name.c_str(), schema.keys[k].length, kFileKindIndex, 1);
      db.indexSlots[k] = lioOpen(name.c_str());
      duplicates[k] = 1;
      report.line("%s: equal keys found; the index now allows them", name.c_str());
      if (db.indexSlots[k] < 0 || !fillIndex(db, k, live)) {
        report.line("%s could not be filled", name.c_str());
        btClose(h);
        result.report = report.text();
        return result;
      }
    }
    report.line("%s: rebuilt with %zu keys", name.c_str(), live.size());
  }
  result.done = btSync(h) == 1;
  if (!result.done) report.line("the rebuilt files could not be written: %s", btErrorText());
  btClose(h);
  result.report = report.text();
  return result;
}

}  // namespace venra::engine
