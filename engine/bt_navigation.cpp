// Searching and moving: btRead, btFind, btStart, btEnd, btNext, btPrev, btSelect, btStatus, all
// in the order of the current index.
#include <cstring>

#include "engine/bt.h"
#include "engine/cursor_moves.h"
#include "engine/database_table.h"
#include "engine/file_layer.h"
#include "engine/kept_cursor_status.h"
#include "engine/key_search.h"
#include "engine/record_position.h"

namespace venra::engine {
namespace {

// After btStart and btEnd the status names that edge; after btNext and btPrev an edge value means
// there was no further record that way.
constexpr int16_t kStatusStart = -2;
constexpr int16_t kStatusEnd = -1;
constexpr int16_t kStatusMoved = -3;

// The last step of btStart, btEnd, btNext and btPrev: record n becomes current. A failed
// index read is a failure (-1), not an empty result.
int16_t readFoundRecord(Database& db, int32_t n, void* record) {
  if (n > 0) {
    if (!readDataRecord(db, n, record)) {
      reportError("read failed on record #%ld\n", static_cast<long>(n));
      return -1;
    }
    keepAsCurrent(db, record, n);
    return 1;
  }
  reportError("Search operation failed");
  return n < 0 ? -1 : 0;
}

// The last step of btRead and btFind: record n, found under its key, becomes current.
int16_t readKeyedRecord(Database& db, int32_t n, void* record) {
  if (!readDataRecord(db, n, record)) {
    reportError("lioRead failed");
    return -1;
  }
  keepAsCurrent(db, record, n);
  return 1;
}

int16_t currentIndexSlot(const Database& db) { return indexSlotOf(db, db.keyNum); }

// btStart / btEnd.
int16_t stepToOutermost(const char* operation, int16_t handle, void* record, bool last) {
  enterOperation(operation);
  Database* db = checkHandle(handle);
  if (db == nullptr) return -1;
  uint8_t out[kKeyBufferBytes];
  int32_t n = last ? lioLast(currentIndexSlot(*db), out) : lioFirst(currentIndexSlot(*db), out);
  engine().status = last ? kStatusEnd : kStatusStart;
  return readFoundRecord(*db, n, record);
}

// btNext / btPrev.
int16_t stepOnce(const char* operation, int16_t handle, void* record, bool forward) {
  enterOperation(operation);
  Database* db = checkHandle(handle);
  if (db == nullptr) return -1;
  // Without a current record both directions begin at the first record, btPrev too, and the status
  // is then kStatusStart.
  if (db->currentNumber == 0) return btStart(handle, record);
  uint8_t out[kKeyBufferBytes];
  // The step takes no record number: it goes from the index's own cursor, so that cursor must
  // still stand on the current record.
  int32_t n = forward ? lioNext(currentIndexSlot(*db), out) : lioPrev(currentIndexSlot(*db), out);
  // Getting the same record again marks the edge: with record 7 current, btNext yielding 7 sets
  // -1, yielding 9 sets -3. Both return 1 once the record is read, so a loop over the records has
  // to check btStatus to stop.
  bool stayed = n == db->currentNumber;
  engine().status = stayed ? (forward ? kStatusEnd : kStatusStart) : kStatusMoved;
  return readFoundRecord(*db, n, record);
}

}  // namespace

KeptCursorStatus::KeptCursorStatus() : status_(engine().status) {}
KeptCursorStatus::~KeptCursorStatus() { engine().status = status_; }

}  // namespace venra::engine

using namespace venra::engine;

int16_t btRead(int16_t handle, void* record) {
  enterOperation("btRead");
  Database* db = checkHandle(handle);
  if (db == nullptr) return -1;
  int32_t remembered = db->currentNumber;
  takeKey(*db, db->keyNum, record);
  int32_t n = lioFind(indexSlotOf(*db, db->keyNum), engine().keyBuffer);
  if (n == 0) {
    // The failed search has moved the cursor, so it goes back to the remembered record. The key is
    // copied out first, since makeCurrent may reuse the shared keyBuffer before the message is
    // built.
    char key[kKeyBufferBytes];
    std::memcpy(key, engine().keyBuffer, sizeof key);
    makeCurrent(handle, remembered);
    reportError("key '%s' not found.", key);
    return 0;
  }
  return readKeyedRecord(*db, n, record);
}

int16_t btFind(int16_t handle, void* record) {
  enterOperation("btFind");
  Database* db = checkHandle(handle);
  if (db == nullptr) return -1;
  takeKey(*db, db->keyNum, record);
  // Unlike btRead, a miss leaves no current record. The key is taken before this because btDelete
  // passes db->current's own buffer as record.
  clearCurrent(*db);
  uint8_t out[kKeyBufferBytes];
  int32_t n = lioFindPartial(indexSlotOf(*db, db->keyNum), engine().keyBuffer, out);
  if (n == 0) {
    reportError(
        "Search partial failed (?"
        "?)");
    return 0;
  }
  return readKeyedRecord(*db, n, record);
}

int16_t btStart(int16_t handle, void* record) {
  return stepToOutermost("btStart", handle, record, false);
}
int16_t btEnd(int16_t handle, void* record) {
  return stepToOutermost("btEnd", handle, record, true);
}
int16_t btNext(int16_t handle, void* record) { return stepOnce("btNext", handle, record, true); }
int16_t btPrev(int16_t handle, void* record) { return stepOnce("btPrev", handle, record, false); }

int16_t btSelect(int16_t handle, int16_t keyNum) {
  enterOperation("btSelect");
  Database* db = checkHandle(handle);
  if (db == nullptr) return -1;
  if (keyNum < 0 || keyNum >= db->keyCount) {
    reportError("key given is out of range (0 <= keyNum < %d", db->keyCount);
    return 0;
  }
  // The same record stays current; makeCurrent places its cursor in the newly chosen index, so
  // keyNum has to be set first.
  db->keyNum = keyNum;
  return makeCurrent(handle, db->currentNumber);
}

// One value for the whole engine, not per handle: a move on another database overwrites it.
int16_t btStatus() { return engine().status; }
