// Database lifecycle: create, open, close, sync, and the error text.
#include <cstring>
#include <new>

#include "engine/bt.h"
#include "engine/bt_durability.h"
#include "engine/byte_codec.h"
#include "engine/database_lock.h"
#include "engine/database_rollback.h"
#include "engine/database_table.h"
#include "engine/file_heads.h"
#include "engine/file_io.h"
#include "engine/file_layer.h"
#include "engine/journal.h"
#include "engine/node_cache.h"

namespace venra::engine {
namespace {

// Bytes of the header record for n indices: the count, then n (offset, length) pairs.
int headerRecordBytes(int n) { return 2 + 4 * n; }

// Refuses base names whose file names would not fit the header's name field.
bool baseNameFits(const char* baseName) {
  if (baseName == nullptr) {
    reportError("no base name given");
    return false;
  }
  if (strnlen(baseName, kMaxBaseName + 1) > kMaxBaseName) {
    reportError("base name too long (at most %d characters)", static_cast<int>(kMaxBaseName));
    return false;
  }
  return true;
}

int countKeys(const KeySpec* keys) {
  int n = 0;
  while (keys != nullptr && keys[n].offset >= 0 && n < INT16_MAX) ++n;
  return n;
}

// Whether the index file in slot holds keys of the length its key definition gives.
bool indexMatches(int16_t slot, const KeySpec& spec) {
  FileSlot* s = openSlot(slot);
  int expected = spec.length + (s->duplicates != 0 ? kSequenceBytes : 0);
  return s->isIndex() && s->size == expected;
}

// Closes the data file and the first indexFiles index files. A file whose close fails is let go
// without writing, so that no slot or cached node outlives its database.
void closeSlots(const Database& db, int indexFiles) {
  cacheLetGo(std::span<const int16_t>(db.indexSlots, static_cast<size_t>(indexFiles)));
  if (lioClose(db.dataSlot) != 0) lioDiscard(db.dataSlot);
  for (int k = 0; k < indexFiles; ++k) {
    if (lioClose(db.indexSlots[k]) != 0) lioDiscard(db.indexSlots[k]);
  }
}

// Puts the files back from a journal a killed process left; false (with the error text) when
// that fails, so that nothing opens files in between states. The journal of a database open here
// is the live one of that open, not a leftover.
bool recoverFiles(const char* baseName) {
  for (const Database& other : engine().fsys) {
    if (other.inUse && std::strcmp(other.baseName, baseName) == 0) return true;
  }
  Recovery recovery = journalRecover(baseName);
  if (recovery != Recovery::None) engine().lastRecovery = recovery;
  if (recovery != Recovery::Failed) return true;
  if (engine().fileRefusal[0] != '\0') {
    reportError("could not recover: %s", engine().fileRefusal);
  } else {
    reportError("could not recover from %s", journalFileName(baseName).c_str());
  }
  return false;
}

// Takes the database's lock for the running call; false (with the error text) when another
// process holds it. A database without a data file (or with something else in its place) has
// nothing to lock: the call goes on and meets that itself.
bool takeLock(const char* baseName, int& lock) {
  if (lockDatabase(baseName, lock) != LockResult::InUse) return true;
  reportError("%s", kInUseText);
  return false;
}

// Makes the files that the running call creates or opens belong to a journal; at the end of
// the call the journal is committed (btCreate) or left to the database (btOpen).
class JournalScope {
 public:
  JournalScope(Journal& journal, bool commitAtEnd) : journal_(journal), commit_(commitAtEnd) {
    engine().activeJournal = &journal;
  }
  ~JournalScope() {
    if (commit_) {
      journalCommit(journal_);
      journalClose(journal_);
    }
    engine().activeJournal = nullptr;
  }
  JournalScope(const JournalScope&) = delete;
  JournalScope& operator=(const JournalScope&) = delete;

 private:
  Journal& journal_;
  bool commit_;
};

// Undoes a btOpen that failed after its data file was opened.
void abandonOpen(Database& db, int indexFiles) {
  closeSlots(db, indexFiles);
  journalCommit(db.journal);
  journalClose(db.journal);
  unlockDatabase(db.lock);
  db = Database();
}

// Lets a database go without writing anything (its commit could not be made and not be undone):
// the journal stays on disk and the next open puts the files back from it.
void abandonDatabase(Database& db) {
  lioDiscard(db.dataSlot);
  for (int k = 0; k < db.keyCount; ++k) lioDiscard(db.indexSlots[k]);
  journalAbandon(db.journal);
  unlockDatabase(db.lock);
  db = Database();
}

// The data file's message when lioOpen refused it: a link or special file is named as such.
void reportOpenFailure(const char* format, const std::string& name) {
  if (engine().fileRefusal[0] != '\0') {
    reportError("%s", engine().fileRefusal);
  } else {
    reportError(format, name.c_str());
  }
}

}  // namespace
}  // namespace venra::engine

using namespace venra::engine;

int16_t btCreate(const char* baseName, int16_t recordSize, const KeySpec* keys,
                 int16_t duplicates) {
  enterOperation("btCreate");
  int n = countKeys(keys);
  if (n < 1 || n > kMaxIndices) {
    reportError("bad number of indices (%d)", n);
    return -1;
  }
  if (recordSize < headerRecordBytes(n)) {
    reportError("datasize too small. minSize==%d", headerRecordBytes(n));
    return -1;
  }
  if (!baseNameFits(baseName)) return -1;
  std::string dataName = dataFileName(baseName);
  // A database another process uses exists: nothing of it is touched, not even its journal.
  int lock = -1;
  if (lockDatabase(baseName, lock) == LockResult::InUse) {
    reportError("could not create %s (already exists?)", dataName.c_str());
    return 0;
  }
  struct LockRelease {
    int& lock;
    ~LockRelease() { unlockDatabase(lock); }
  } release{lock};
  if (!recoverFiles(baseName)) return -1;
  // A create that is cut short leaves a journal that takes its files away again.
  Journal journal;
  journalInit(journal, baseName);
  journalSetSchema(journal, recordSize, {});
  JournalScope scope(journal, true);
  if (lioCreate(dataName.c_str(), recordSize, kFileKindData, 0) != 0) {
    reportError("could not create %s (already exists?)", dataName.c_str());
    return 0;
  }
  if (lock < 0) lockDatabase(baseName, lock);  // the new files are ours until the create ends
  for (int k = 0; k < n; ++k) {
    std::string indexName = indexFileName(baseName, k);
    if (keys[k].length < 1 || keys[k].length > kMaxKeyLength) {
      reportError("bad keysize for index %d of %d", k, keys[k].length);
      return -1;
    }
    if (keys[k].offset + keys[k].length > recordSize) {
      reportError("Key size is bad");
      return -1;
    }
    if (lioCreate(indexName.c_str(), keys[k].length, kFileKindIndex, duplicates) != 0) {
      reportError("could not create index %s", indexName.c_str());
      return -1;
    }
  }
  int16_t slot = lioOpen(dataName.c_str());
  if (slot < 0) {
    reportError("could not open data file for index data update");
    return -1;
  }
  if (lioAlloc(slot) != 1) {
    lioClose(slot);
    reportError("could not allocate HEADER");
    return -1;
  }
  uint8_t* record = engine().recordScratch;
  std::memset(record, 0, recordSize);
  putLe16(record, static_cast<uint16_t>(n));
  for (int k = 0; k < n; ++k) {
    putLe16(record + 2 + 4 * k, static_cast<uint16_t>(keys[k].offset));
    putLe16(record + 4 + 4 * k, static_cast<uint16_t>(keys[k].length));
  }
  if (lioWrite(slot, 1, record) != recordSize) {
    lioClose(slot);
    reportError("Header write failed");
    return -1;
  }
  lioClose(slot);
  return 1;
}

int16_t btOpen(const char* baseName) {
  enterOperation("btOpen");
  EngineState& e = engine();
  int entry = 0;
  while (entry < kMaxDatabases && e.fsys[entry].inUse) ++entry;
  if (entry == kMaxDatabases) {
    reportError("fsys[] full!");
    return 0;
  }
  if (!baseNameFits(baseName)) return -1;
  int lock = -1;
  if (!takeLock(baseName, lock)) return -1;
  if (!recoverFiles(baseName)) {
    unlockDatabase(lock);
    return -1;
  }
  Database& db = e.fsys[entry];
  db = Database();
  db.lock = lock;
  journalInit(db.journal, baseName);
  JournalScope scope(db.journal, false);

  std::string dataName = dataFileName(baseName);
  const bool cold = prefetchFileHeads(baseName);
  db.dataSlot = lioOpen(dataName.c_str());
  if (db.dataSlot < 0) {
    reportOpenFailure("could not open data file (%s)", dataName);
    unlockDatabase(db.lock);
    db = Database();
    return 0;
  }
  int16_t recordSize = recordSizeOf(db);
  if (openSlot(db.dataSlot)->kind != kFileKindData || recordSize < headerRecordBytes(1)) {
    abandonOpen(db, 0);
    reportError("could not read datasize");
    return -1;
  }
  if (!readSchema(db, recordSize)) {
    abandonOpen(db, 0);
    reportError(
        "could not read header record (improper btCreate?"
        "?)");
    return -1;
  }
  for (int k = 0; k < db.keyCount; ++k) {
    std::string indexName = indexFileName(baseName, k);
    int16_t slot = lioOpen(indexName.c_str());
    bool matches = slot >= 0 && indexMatches(slot, db.keys[k]);
    if (!matches) {
      if (slot >= 0) lioClose(slot);
      abandonOpen(db, k);
      reportOpenFailure("could not open index file %s", indexName);
      return -1;
    }
    db.indexSlots[k] = slot;
  }
  if (cold) {
    openSlot(db.dataSlot)->map.expectColdReads();
    for (int k = 0; k < db.keyCount; ++k) openSlot(db.indexSlots[k])->map.expectColdReads();
  }
  try {
    db.current.assign(recordSize, 0);
  } catch (const std::bad_alloc&) {
    abandonOpen(db, db.keyCount);
    reportError("out of memory");
    return -1;
  }
  std::memcpy(db.baseName, baseName, strnlen(baseName, kMaxBaseName));
  journalTakeSchema(db);
  db.keyNum = 0;
  db.currentNumber = 0;
  db.inUse = true;
  return static_cast<int16_t>(entry + 1);
}

int16_t btClose(int16_t handle) {
  enterOperation("btClose");
  Database* db = checkHandle(handle, false);
  if (db == nullptr) return -1;
  // The journal on disk finishes its last commit at the next open.
  if (db->journal.state == JournalState::Behind) {
    reportError("the last commit reaches the files at the next open");
    abandonDatabase(*db);
    engine().activeJournal = nullptr;
    return -1;
  }
  // A commit that fails is undone; when even that fails, the journal stays on disk and the next
  // open goes back to the last commit. Either way the close reports the failure.
  bool failed = db->unsettled;  // changes since the last commit are lost
  if (db->unsettled && !rollBackDatabase(handle)) {
    reportError("a failed change could not be undone yet");
  } else if (failed) {
    reportError("changes since the last commit undone after a failed write");
  } else if (commitDatabase(*db) != 0 || journalCheckpoint(db->journal) != 0) {
    failed = true;
    reportError("flush failure");
    rollBackDatabase(handle);
  }
  if (db->unsettled) {
    abandonDatabase(*db);
    engine().activeJournal = nullptr;
    return -1;
  }
  closeSlots(*db, db->keyCount);
  journalClose(db->journal);
  unlockDatabase(db->lock);
  *db = Database();
  engine().activeJournal = nullptr;
  return failed ? -1 : 1;
}

int16_t btSync(int16_t handle) {
  enterOperation("btSync", false);
  Database* db = checkHandle(handle);
  if (db == nullptr) return -1;
  if (commitDatabase(*db) != 0) {
    reportError("flush failure");
    rollBackDatabase(handle);  // the changes since the last commit are gone; it still stands
    return -1;
  }
  return 1;
}

const char* btErrorText() { return engine().errorText; }

int16_t btLastRecovery() {
  switch (engine().lastRecovery) {
    case Recovery::Restored:
      return 1;
    case Recovery::Discarded:
      return 2;
    case Recovery::SetAside:
      return 3;
    default:
      return 0;
  }
}

int16_t btDurability(int16_t handle, int16_t mode) {
  enterOperation("btDurability", false);
  Database* db = checkHandle(handle);
  if (db == nullptr) return -1;
  Journal& journal = db->journal;
  if (!journalRelease(journal)) {  // writes held for a power-safe sync go first
    reportError("flush failure");
    return -1;
  }
  if (mode < 0) {
    if (journalInInterval(journal)) return 0;  // only between commits
    if (journalCheckpoint(journal) != 0) {
      reportError("flush failure");
      return -1;
    }
    journalClose(journal);
    journal.path.clear();
    journal.powerSafe = false;  // switched on again, it makes the changes made meanwhile durable
    return 1;
  }
  if (journal.path.empty()) journal.path = journalFileName(db->baseName);
  bool wasPowerSafe = journal.powerSafe;
  // Switched off: the power-safe commits the journal keeps are flushed first.
  if (wasPowerSafe && mode == 0 && !journalLeavePowerSafe(journal)) {
    reportError("flush failure");
    return -1;
  }
  journal.powerSafe = mode > 0;
  // Switched on: the commits made without fsync become durable before the first change in the
  // new mode (a start after a restored backup does not wait for it); within an interval, now.
  if (journal.powerSafe && !wasPowerSafe && !journalEnterPowerSafe(journal)) {
    reportError("flush failure");
    return -1;
  }
  return 1;
}
