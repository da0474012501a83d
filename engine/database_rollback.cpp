#include "engine/database_rollback.h"

#include <cstring>

#include "engine/database_table.h"
#include "engine/file_layer.h"
#include "engine/journal.h"
#include "engine/record_position.h"

namespace venra::engine {

bool rollBackDatabase(int16_t handle) {
  EngineState& e = engine();
  Database& db = e.fsys[handle - 1];
  char errorText[kErrorTextBytes];
  std::memcpy(errorText, e.errorText, sizeof errorText);
  const int32_t remembered = db.currentNumber;
  e.settling = true;
  const int16_t keyCountBefore = db.keyCount;
  // Changed nodes in the cache and writes held for a power-safe sync are given up, not written.
  forgetCachedBytes(db);
  bool ok = journalRollback(db.journal);
  // Files may have been cut short before a step failed: nothing may reach past their ends.
  if (!ok) forgetCachedBytes(db);
  ok = ok && lioReload(db.dataSlot) == 0 && readSchema(db, recordSizeOf(db));
  // An index added since the last commit is gone again with its file.
  for (int k = db.keyCount; ok && k < keyCountBefore; ++k) lioDiscard(db.indexSlots[k]);
  for (int k = 0; ok && k < db.keyCount; ++k) ok = lioReload(db.indexSlots[k]) == 0;
  if (db.keyNum >= db.keyCount) db.keyNum = 0;
  clearCurrent(db);
  db.unsettled = !ok;
  if (ok && remembered != 0) makeCurrent(handle, remembered);
  if (ok) e.fileFailed = false;
  e.settling = false;
  std::memcpy(e.errorText, errorText, sizeof errorText);
  return ok;
}

int16_t settleChange(int16_t handle, int16_t result) {
  EngineState& e = engine();
  if (!e.fileFailed) return result;
  if (e.fileRefusal[0] != '\0') reportError("%s", e.fileRefusal);
  if (e.errorText[0] == '\0') reportError("file write failed");
  rollBackDatabase(handle);
  return -1;
}

}  // namespace venra::engine
