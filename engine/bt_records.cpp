// Record operations that keep the data file and every index in step: btAdd, btWrite,
// btDelete, and btRecNum and btCount.
#include <array>
#include <cstring>

#include "engine/bt.h"
#include "engine/btree_delete.h"
#include "engine/btree_insert.h"
#include "engine/database_rollback.h"
#include "engine/database_table.h"
#include "engine/file_layer.h"
#include "engine/key_search.h"
#include "engine/record_position.h"

namespace venra::engine {
namespace {

// The index order of btAdd and btWrite: every other index ascending, the current one last, so
// that the current index's cursor is left by the last index operation.
using IndexOrder = std::array<int16_t, kMaxIndices>;
IndexOrder buildIndexOrder(const Database& db) {
  IndexOrder order{};
  int at = 0;
  for (int16_t h = 0; h < db.keyCount; ++h)
    if (h != db.keyNum) order[at++] = h;
  order[at] = db.keyNum;
  return order;
}

// btAdd's undo when the insertion into index order[failed] went wrong: the entries made before
// it and the data record go again, and the record that was current before is current again.
void undoAdd(int16_t handle, Database& db, const IndexOrder& order, int failed, const void* record,
             int32_t n, int32_t remembered) {
  for (int j = 0; j < failed; ++j) {
    int16_t h = order[j];
    takeKey(db, h, record);
    if (locate(handle, h, engine().keyBuffer, n) == n) lioDelete(indexSlotOf(db, h), nullptr);
  }
  lioFree(db.dataSlot, n);
  makeCurrent(handle, remembered);
}

// Whether the new key of index h would meet another record's equal key in an index without
// duplicates (which refuses it).
bool clashes(const Database& db, int16_t h, const uint8_t* newKey) {
  int16_t slot = indexSlotOf(db, h);
  return lioDuplicates(slot) == 0 && lioFind(slot, newKey) != 0;
}

// The database of btWrite and btDelete, which work on its current record; nullptr with the
// result to give (-1 bad handle, 0 no current record) otherwise.
Database* withCurrentRecord(int16_t handle, int16_t& refusal) {
  Database* db = checkHandle(handle);
  refusal = -1;
  if (db == nullptr) return nullptr;
  if (db->currentNumber == 0) {
    reportError("Current record is undefined");
    refusal = 0;
    return nullptr;
  }
  return db;
}

}  // namespace
}  // namespace venra::engine

using namespace venra::engine;

namespace {

int16_t addRecord(int16_t handle, Database* db, const void* record) {
  int32_t remembered = db->currentNumber;
  int32_t n = lioAlloc(db->dataSlot);
  if (n <= 0) {
    reportError("could not allocate data record");
    return 0;
  }
  if (lioWrite(db->dataSlot, n, record) != recordSizeOf(*db)) {
    lioFree(db->dataSlot, n);
    reportError("data write failed");
    return -1;
  }
  const IndexOrder order = buildIndexOrder(*db);
  for (int i = 0; i < db->keyCount; ++i) {
    int16_t h = order[i];
    takeKey(*db, h, record);
    int32_t r = lioInsert(indexSlotOf(*db, h), engine().keyBuffer, n);
    if (r != n) {
      undoAdd(handle, *db, order, i, record, n, remembered);
      reportError("could not insert key #%d", h);
      return r < 0 ? -1 : 0;  // a failed index is not a refused key
    }
  }
  keepAsCurrent(*db, record, n);
  return 1;
}

int16_t writeRecord(int16_t handle, Database* db, const void* record) {
  int32_t n = db->currentNumber;
  EngineState& e = engine();
  const IndexOrder order = buildIndexOrder(*db);
  bool changed[kMaxIndices] = {};
  uint8_t newKeys[kMaxIndices][kKeyBufferBytes] = {};  // the record's new key per index
  for (int i = 0; i < db->keyCount; ++i) {
    int16_t h = order[i];
    takeKey(*db, h, record);
    std::memcpy(newKeys[h], e.keyBuffer, kKeyBufferBytes);
    takeKey(*db, h, db->current.data());
    changed[h] = std::strcmp(reinterpret_cast<const char*>(newKeys[h]),
                             reinterpret_cast<const char*>(e.keyBuffer)) != 0;
    // A key that an index without duplicates would refuse stops the rewrite before any index
    // changes, so that no index loses the record's entry.
    if (changed[h] && clashes(*db, h, newKeys[h])) {
      makeCurrent(handle, n);  // the look-up moved the cursor away from the record
      reportError("system error inserting '%s'", reinterpret_cast<char*>(newKeys[h]));
      return -1;
    }
  }
  for (int i = 0; i < db->keyCount; ++i) {
    int16_t h = order[i];
    if (!changed[h]) continue;
    takeKey(*db, h, db->current.data());
    if (locate(handle, h, e.keyBuffer, n) != n) {
      reportError("old key returned wrong record number!");
      return -1;
    }
    if (lioDelete(indexSlotOf(*db, h), nullptr) == -1) {
      reportError("lioDelete failed");
      return -1;
    }
  }
  for (int i = 0; i < db->keyCount; ++i) {
    int16_t h = order[i];
    if (changed[h] && lioInsert(indexSlotOf(*db, h), newKeys[h], n) != n) {
      reportError("system error inserting '%s'", reinterpret_cast<char*>(newKeys[h]));
      return -1;
    }
  }
  if (lioWrite(db->dataSlot, n, record) != recordSizeOf(*db)) {
    reportError("data write failed");
    return -1;
  }
  keepAsCurrent(*db, record, n);
  return 1;
}

int16_t deleteRecord(int16_t handle, Database* db) {
  int32_t n = db->currentNumber;
  for (int16_t i = 0; i < db->keyCount; ++i) {
    takeKey(*db, i, db->current.data());
    if (locate(handle, i, engine().keyBuffer, n) != n) {
      reportError("Inconsistent keys. (failed on %d)", i);
      return -1;
    }
  }
  for (int16_t i = 0; i < db->keyCount; ++i) {
    if (lioDelete(indexSlotOf(*db, i), nullptr) == -1) {
      reportError("lioDelete failed");
      return -1;
    }
  }
  if (lioFree(db->dataSlot, n) != 0) return -1;
  // The record after the deleted one in the current index becomes current.
  btFind(handle, db->current.data());
  return 1;
}

// A change that could not be written puts the database back to its last commit.
template <typename Change>
int16_t change(int16_t handle, Database* db, Change run) {
  return settleChange(handle, run(db));
}

}  // namespace

int16_t btAdd(int16_t handle, const void* record) {
  enterOperation("btAdd");
  Database* db = checkHandle(handle);
  if (db == nullptr) return -1;
  return change(handle, db, [&](Database* d) { return addRecord(handle, d, record); });
}

int16_t btWrite(int16_t handle, const void* record) {
  enterOperation("btWrite");
  int16_t refusal = 0;
  Database* db = withCurrentRecord(handle, refusal);
  if (db == nullptr) return refusal;
  return change(handle, db, [&](Database* d) { return writeRecord(handle, d, record); });
}

int16_t btDelete(int16_t handle) {
  enterOperation("btDelete");
  int16_t refusal = 0;
  Database* db = withCurrentRecord(handle, refusal);
  if (db == nullptr) return refusal;
  return change(handle, db, [&](Database* d) { return deleteRecord(handle, d); });
}

int32_t btRecNum(int16_t handle, void* record) {
  Database* db = checkHandle(handle);
  if (db == nullptr) return -1;
  if (db->currentNumber == 0) return 0;
  if (record != nullptr) std::memcpy(record, db->current.data(), db->current.size());
  return db->currentNumber;
}

int32_t btCount(int16_t handle) {
  enterOperation("btSync", false);
  Database* db = checkHandle(handle);
  if (db == nullptr) return -1;
  int32_t c = lioCount(indexSlotOf(*db, 0));
  for (int k = 1; k < db->keyCount; ++k) {
    if (lioCount(indexSlotOf(*db, k)) != c) {
      reportError("Indices out of sync");
      return -1;
    }
  }
  if (lioCount(db->dataSlot) != c + 1) {
    reportError("Data file out of sync");
    return -1;
  }
  return c;
}
