#include "engine/database_table.h"

#include <algorithm>
#include <cstring>

#include "engine/file_io.h"
#include "engine/file_layer.h"
#include "engine/journal.h"
#include "engine/node_cache.h"

namespace venra::engine {

Database* checkHandle(int16_t handle) {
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
  return &db;
}

int16_t takeKey(const Database& db, int16_t k, const void* record) {
  if (k < 0 || k >= db.keyCount) return 0;
  uint8_t* buffer = engine().keyBuffer;
  std::memset(buffer, 0, kKeyBufferBytes);
  const KeySpec& spec = db.keys[k];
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

void clearCurrent(Database& db) {
  db.currentNumber = 0;
  std::fill(db.current.begin(), db.current.end(), 0);
}

}  // namespace venra::engine

namespace venra::engine {

int16_t commitDatabase(Database& db) {
  if (lioFlush(db.dataSlot) != 0) return -1;
  for (int k = 0; k < db.keyCount; ++k) {
    if (lioFlush(db.indexSlots[k]) != 0) return -1;
  }
  return journalCommit(db.journal);
}

}  // namespace venra::engine
