#include "engine/database_table.h"

#include <algorithm>
#include <cstring>

#include "engine/byte_codec.h"
#include "engine/database_rollback.h"
#include "engine/file_io.h"
#include "engine/file_layer.h"
#include "engine/journal.h"
#include "engine/node_cache.h"

namespace venra::engine {

Database* checkHandle(int16_t handle, bool settle) {
  int n = handle - 1;
  if (n < 0 || n >= kMaxDatabases) {
    reportError("fd out of range (%d)", n);
    return nullptr;
  }
  Database& db = engine().fsys[n];
  if (!db.inUse) {
    reportError("bad fd given (%d)", handle);
    return nullptr;
  }
  engine().activeJournal = &db.journal;
  if (db.journal.state == JournalState::Behind && settle) {
    reportError("the last commit reaches the files at the next open");
    return nullptr;
  }
  // The operation that met the failure may have let it pass (a read that could not write back
  // the cache); the changes since the last commit are gone now, and this operation says so.
  if (settle && db.unsettled && !engine().settling) {
    reportError(rollBackDatabase(handle)
                    ? "changes since the last commit undone after a failed write"
                    : "a failed change could not be undone yet");
    return nullptr;
  }
  engine().activeJournal = &db.journal;
  return &db;
}

int16_t takeKey(const Database& db, int16_t k, const void* record) {
  if (k < 0 || k >= db.keyCount) return 0;
  uint8_t* buffer = engine().keyBuffer;
  std::memset(buffer, 0, kKeyBufferBytes);
  const KeySpec& spec = db.keys[k];
  // A key of 60 bytes, the most readSchema admits, fills bytes 0 to 59 and leaves byte 60 for the
  // terminator.
  std::memcpy(buffer, static_cast<const uint8_t*>(record) + spec.offset, spec.length);
  buffer[spec.length] = 0;
  return 1;
}

int16_t recordSizeOf(const Database& db) { return lioKeyLength(db.dataSlot); }

std::string dataFileName(const char* baseName) { return std::string(baseName) + ".dt"; }

std::string indexFileName(const char* baseName, int k) {
  return std::string(baseName) + ".nx" + std::to_string(k);
}

void forgetCachedBytes(Database& db) {
  // Held writes left in place would be laid over the restored bytes by readSlotBytes.
  journalDropHeld(db.journal);
  auto forget = [](int16_t number) {
    FileSlot* slot = openSlot(number);
    if (slot == nullptr) return;
    cacheForget(number);
    forgetFileCopies(*slot);
  };
  forget(db.dataSlot);
  for (int k = 0; k < db.keyCount; ++k) forget(db.indexSlots[k]);
}

// Reads the header record into db's key table; false when it is missing or describes keys
// that the record cannot hold.
bool readSchema(Database& db, int16_t recordSize) {
  uint8_t* record = engine().recordScratch;
  FileSlot* data = openSlot(db.dataSlot);
  if (data->inUse < 1 || lioRead(db.dataSlot, 1, record) != recordSize) return false;
  int n = static_cast<int16_t>(getLe16(record));
  // The schema is a 2-byte count and 4 bytes per key, so three keys need a record of at least 14
  // bytes.
  if (n < 1 || n > kMaxIndices || 2 + 4 * n > recordSize) return false;
  for (int k = 0; k < n; ++k) {
    int16_t offset = static_cast<int16_t>(getLe16(record + 2 + 4 * k));
    int16_t length = static_cast<int16_t>(getLe16(record + 4 + 4 * k));
    // Stored values from 32768 up became negative in the signed casts and are refused here; the
    // sum is computed in int, so it cannot wrap.
    if (offset < 0 || length < 1 || length > kMaxKeyLength || offset + length > recordSize) {
      return false;
    }
    db.keys[k] = KeySpec{offset, length};
  }
  // On a refusal the count keeps its old value, although entries of db.keys may already be
  // replaced.
  db.keyCount = static_cast<int16_t>(n);
  return true;
}

void journalTakeSchema(Database& db) {
  KeySpecPairs keys;
  for (int k = 0; k < db.keyCount; ++k) keys.emplace_back(db.keys[k].offset, db.keys[k].length);
  journalSetSchema(db.journal, recordSizeOf(db), keys);
}

void clearCurrent(Database& db) {
  db.currentNumber = 0;
  std::fill(db.current.begin(), db.current.end(), 0);
}

}  // namespace venra::engine

namespace venra::engine {

int16_t commitDatabase(Database& db) {
  CommitWrites commit(db.journal);
  if (lioFlush(db.dataSlot) != 0) return -1;
  for (int k = 0; k < db.keyCount; ++k) {
    if (lioFlush(db.indexSlots[k]) != 0) return -1;
  }
  // Reached only when every flush succeeded, because until then the journal's original bytes may
  // be needed to go back.
  if (journalCommit(db.journal) != 0) return -1;
  journalTakeSchema(db);  // the next interval begins from this commit
  return 0;
}

}  // namespace venra::engine
