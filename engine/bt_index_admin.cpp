// Changing the schema of an open database: btAddInx builds a new index from the stored records,
// btDelInx removes one and renumbers the index files after it.
#include <cstring>
#include <string>
#include <vector>

#include "engine/bt.h"
#include "engine/btree_insert.h"
#include "engine/byte_codec.h"
#include "engine/database_table.h"
#include "engine/file_io.h"
#include "engine/file_layer.h"
#include "engine/journal.h"
#include "engine/record_position.h"

namespace venra::engine {
namespace {

// Bytes of the header record for n indices: the count, then n (offset, length) pairs.
int headerRecordBytes(int n) { return 2 + 4 * n; }

// Record 1 of the data file: the key count and the key specifications, the rest zero.
int16_t rewriteHeaderRecord(const Database& db) {
  std::vector<uint8_t> record(recordSizeOf(db), 0);
  putLe16(record.data(), static_cast<uint16_t>(db.keyCount));
  for (int k = 0; k < db.keyCount; ++k) {
    putLe16(record.data() + 2 + 4 * k, static_cast<uint16_t>(db.keys[k].offset));
    putLe16(record.data() + 4 + 4 * k, static_cast<uint16_t>(db.keys[k].length));
  }
  if (lioWrite(db.dataSlot, 1, record.data()) != recordSizeOf(db)) {
    reportError("Header write failed");
    return -1;
  }
  return 1;
}

// Takes back an index that btAddInx could not build: closed, its file gone, not counted.
void dropNewIndex(Database& db, int16_t k) {
  lioClose(indexSlotOf(db, k));
  removeFile(indexFileName(db.baseName, k));
  db.keyCount = k;
}

}  // namespace
}  // namespace venra::engine

using namespace venra::engine;

int16_t btAddInx(int16_t handle, int16_t offset, int16_t length, int16_t /*unused*/) {
  enterOperation("btAddInx", false);
  Database* db = checkHandle(handle);
  if (db == nullptr) return -1;
  // The header record must hold one more key definition, too.
  if (db->keyCount == kMaxIndices || headerRecordBytes(db->keyCount + 1) > recordSizeOf(*db)) {
    reportError("Maximum number of indices already defined");
    return 0;
  }
  if (offset < 0 || length < 1 || offset + length > recordSizeOf(*db)) {
    reportError("Key size is bad");
    return 0;
  }
  const int16_t k = db->keyCount;
  std::string name = indexFileName(db->baseName, k);
  if (lioCreate(name.c_str(), length, kFileKindIndex, 1) != 0) {
    reportError("Could not create index '%s'", name.c_str());
    return 0;
  }
  int16_t slot = lioOpen(name.c_str());
  if (slot < 0) {
    reportError("Could not open index '%s'", name.c_str());
    return -1;
  }
  db->keys[k] = KeySpec{offset, length};
  db->indexSlots[k] = slot;
  int32_t remembered = db->currentNumber;
  int32_t records = lioCount(indexSlotOf(*db, db->keyNum));
  db->keyCount = static_cast<int16_t>(k + 1);

  // Walk the records in the order of the current index; each gives its key to the new index.
  if (btStart(handle, db->current.data()) == -1) {
    dropNewIndex(*db, k);
    makeCurrent(handle, remembered);
    reportError("Could not read first record");
    return 0;
  }
  for (int32_t i = 0; i < records; ++i) {
    takeKey(*db, k, db->current.data());
    if (lioInsert(slot, engine().keyBuffer, db->currentNumber) != db->currentNumber) {
      dropNewIndex(*db, k);
      makeCurrent(handle, remembered);
      reportError("Key clash..cannot continue with build");
      return 0;
    }
    if (btNext(handle, db->current.data()) == -1 && i + 1 < records) {
      dropNewIndex(*db, k);
      makeCurrent(handle, remembered);
      return -1;
    }
  }
  if (rewriteHeaderRecord(*db) != 1) return -1;
  makeCurrent(handle, remembered);
  return 1;
}

int16_t btDelInx(int16_t handle, int16_t keyNum) {
  enterOperation("btDelInx");
  Database* db = checkHandle(handle);
  if (db == nullptr) return -1;
  if (keyNum < 0 || keyNum >= db->keyCount) {
    reportError("Index number out of range (keyCount==%d)", db->keyCount);
    return 0;
  }
  if (db->keyCount == 1) {
    reportError("Cannot delete the only index!");
    return 0;
  }
  // Removing and renaming files is not journaled: the states before and after the renumbering
  // are committed, so that a crash can only fall into the renumbering itself.
  // The journal then keeps nothing of the files about to be renumbered.
  commitDatabase(*db);
  journalCheckpoint(db->journal);
  lioClose(indexSlotOf(*db, keyNum));
  removeFile(indexFileName(db->baseName, keyNum));
  --db->keyCount;
  for (int16_t i = keyNum; i < db->keyCount; ++i) {
    db->keys[i] = db->keys[i + 1];
    lioClose(indexSlotOf(*db, i + 1));
    std::string from = indexFileName(db->baseName, i + 1);
    std::string to = indexFileName(db->baseName, i);
    renameFile(from, to);
    db->indexSlots[i] = lioOpen(to.c_str());
  }
  db->keys[db->keyCount] = KeySpec{};
  // Power-safe: the files' new names are durable before the schema that needs them.
  if (db->journal.powerSafe) syncFolderOf(db->baseName);
  if (rewriteHeaderRecord(*db) != 1) return -1;
  commitDatabase(*db);
  if (db->keyNum >= db->keyCount) {
    db->keyNum = 0;
    clearCurrent(*db);
  } else if (db->currentNumber != 0) {
    // The current index may now be another, re-opened file: place its cursor again.
    makeCurrent(handle, db->currentNumber);
  }
  return 1;
}
