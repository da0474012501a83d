#pragma once
// Helpers of the bt operations around the open-database table fsys.

#include <cstdint>
#include <string>

#include "engine/engine_state.h"

namespace venra::engine {

// The handle check every operation with a handle does first: the open database, or nullptr after
// reporting "fd out of range (%d)" (handle - 1) or "bad fd given (%d)" (handle). A database whose
// failed write is not undone yet is put back to its last commit first, and the operation fails
// all the same, so that the loss of the uncommitted changes is told: nullptr with "changes since
// the last commit undone after a failed write", or "a failed change could not be undone yet"
// when that is not possible yet (settle false: the database as it is).
Database* checkHandle(int16_t handle, bool settle = true);

// When k < keyCount: the key buffer gets 60 zero bytes, then the key's length bytes of the record
// at its offset, then a zero byte; 1. When k >= keyCount (or k < 0): nothing, 0.
int16_t takeKey(const Database& db, int16_t k, const void* record);

// The data file's record size (the size of every record argument).
int16_t recordSizeOf(const Database& db);
// Slot of index k's file.
inline int16_t indexSlotOf(const Database& db, int k) { return db.indexSlots[k]; }

// "<base>.dt" and "<base>.nx<k>".
std::string dataFileName(const char* baseName);
std::string indexFileName(const char* baseName, int k);

// The sync point: flushes the data file and then every index file (node cache, headers, marks
// cleared), then commits the journal, after which the new state stands. 0; -1 at the first
// failure (the journal then still guards the last committed state).
int16_t commitDatabase(Database& db);

// Reads the header record into db's key table and key count; false when it is missing or
// describes keys that the record cannot hold.
bool readSchema(Database& db, int16_t recordSize);
// Gives the journal the database's schema as the one of the last commit.
void journalTakeSchema(Database& db);
// Forgets every copy the engine keeps of the database's file bytes and every change not yet
// in its files: the node cache's buffers of its files (changed ones unwritten), the files'
// maps and header copies, and the writes held back for the commit.
// Every later read goes to the files. For whatever puts bytes back into the files or cuts them
// short behind the write path (a rollback of a failed operation).
void forgetCachedBytes(Database& db);

// Clears the current record: number 0, buffer all zero bytes.
void clearCurrent(Database& db);

}  // namespace venra::engine
