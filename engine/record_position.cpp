// Steps shared by the bt operations that make a record current and keep the current index's
// cursor on its key.
#include "engine/record_position.h"

#include <cstring>

#include "engine/database_table.h"
#include "engine/file_layer.h"
#include "engine/key_search.h"

namespace venra::engine {

void keepAsCurrent(Database& db, const void* record, int32_t n) {
  // memcpy must not be given overlapping ranges, so a record already in the buffer is not copied.
  // Any other record must hold current.size() bytes.
  if (record != db.current.data()) std::memcpy(db.current.data(), record, db.current.size());
  db.currentNumber = n;
}

bool readDataRecord(const Database& db, int32_t n, void* buffer) {
  return n > 0 && lioRead(db.dataSlot, n, buffer) == recordSizeOf(db);
}

int32_t locate(int16_t handle, int16_t k, const uint8_t* key, int32_t n) {
  Database* db = checkHandle(handle);
  if (db == nullptr) return -1;
  if (k < 0 || k >= db->keyCount) {
    reportError("index number is out of range");
    return 0;
  }
  int16_t slot = indexSlotOf(*db, k);
  return n == 0 ? lioFind(slot, key) : lioFindRecord(slot, key, n);
}

int16_t makeCurrent(int16_t handle, int32_t n) {
  Database* db = checkHandle(handle);
  if (db == nullptr) return -1;
  if (n == 0) {
    clearCurrent(*db);
    return 0;
  }
  // With the same number the buffer is taken to hold the record already, and the file is not read.
  if (n != db->currentNumber) {
    if (!readDataRecord(*db, n, db->current.data())) {
      clearCurrent(*db);
      reportError("Could not read record #%ld", static_cast<long>(n));
      return 0;
    }
    // Set only after a full read; a failed one may have left other bytes in the buffer.
    db->currentNumber = n;
  }
  // takeKey leaves the key in engine().keyBuffer, which locate then searches for; asking for
  // record n picks its own entry among equal keys.
  takeKey(*db, db->keyNum, db->current.data());
  if (locate(handle, db->keyNum, engine().keyBuffer, n) != n) {
    clearCurrent(*db);
    reportError("Could not find key for data record");
    return -1;
  }
  return 1;
}

}  // namespace venra::engine
