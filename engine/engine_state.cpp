#include "engine/engine_state.h"

#include <unistd.h>

#include <cstdarg>
#include <cstdio>

namespace venra::engine {

void enterOperation(const char* name, bool emptyText) {
  EngineState& e = engine();
  e.operation = name;
  // A file that failed in the last operation (a node the cache could not write back while
  // reading) leaves its database to be put back to its last commit before its next use.
  if (e.fileFailed && e.activeJournal != nullptr) {
    for (Database& db : e.fsys) {
      if (db.inUse && &db.journal == e.activeJournal && journalInInterval(db.journal)) {
        db.unsettled = true;
      }
    }
  }
  e.activeJournal = nullptr;
  e.fileFailed = false;
  e.fileRefusal[0] = '\0';
  if (emptyText) e.errorText[0] = '\0';
}

void reportError(const char* format, ...) {
  char message[256];
  va_list args;
  va_start(args, format);
  std::vsnprintf(message, sizeof message, format, args);
  va_end(args);
  EngineState& e = engine();
  char full[sizeof message + 64];
  std::snprintf(full, sizeof full, "%s: %s", e.operation, message);
  std::snprintf(e.errorText, sizeof e.errorText, "%.79s", full);  // cut at 79 characters
}

void dropEngineState() {
  EngineState& e = engine();
  for (FileSlot& slot : e.slots) {
    if (slot.open()) ::close(slot.fd);
  }
  for (Database& db : e.fsys) journalAbandon(db.journal);
  for (DatabaseLock& lock : e.locks) {
    if (lock.fd >= 0) ::close(lock.fd);
  }
  e = EngineState();
}

}  // namespace venra::engine
