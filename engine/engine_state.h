#pragma once
// The engine's whole state: one instance for the process, shared by all open databases
// (one thread, no locks). Nothing else in the engine is global.

#include <cstdint>
#include <memory>
#include <vector>

#include "engine/bt.h"
#include "engine/engine_limits.h"
#include "engine/engine_reset.h"
#include "engine/file_map.h"
#include "engine/io_seam.h"
#include "engine/journal.h"
#include "engine/node_cache.h"
#include "engine/node_format.h"

namespace venra::engine {

// Where the last search or step of an index file stands: the path from the root
// (path[0]) to the node where it ended (path[depth - 1]) and the full stored key there.
struct Cursor {
  int16_t depth = 0;
  int32_t path[kCursorDepth] = {};
  uint8_t key[kKeyBufferBytes] = {};
};

// One open file. Counters are the truth while the file is open; the header on disk gets them
// at lioFlush.
struct FileSlot {
  int16_t size = 0;          // data: record size; index: key length (sequence number included)
  int16_t kind = 0;          // kFileKindData or kFileKindIndex
  uint16_t recordBytes = 0;  // bytes of one record or node on disk
  int fd = -1;               // -1: the slot is free
  bool writtenSinceFlush = false;
  bool writtenSinceCommit = false;  // what a power-safe commit must sync
  int32_t inUse = 0;                // records in use (data: with the header record; index: nodes)
  int32_t keys = 0;                 // index: number of keys
  int32_t freeHead = 0;             // record released last, 0 when none
  int32_t root = 0;                 // index: root node, 0 for an empty tree
  Cursor cursor;
  int16_t duplicates = 0;
  uint32_t lastSequence = 0;
  char name[kNameBytes] = {};  // the name the file was opened under
  // Highest record number the file holds on disk or lioAlloc has given out; bounds every
  // free-list link read from the file.
  int32_t fileRecords = 0;
  // Index with duplicates: the sequence number (+ 1; 0 = not seen) under which each record's
  // entry was last seen, so that finding a record's entry among many duplicates can seek it.
  // Only a hint: a seek that does not reach the record falls back to walking the duplicates.
  std::vector<uint32_t> sequenceSeen;
  Journal* journal = nullptr;  // the journal that keeps this file's original bytes, or none
  int16_t journalRole = -1;    // the file's role in that journal
  uint64_t length = 0;         // the file's length in bytes
  // How far the file reaches on disk: its length, or past it the room ahead (room_ahead.h).
  uint64_t roomAheadEnd = 0;
  uint8_t diskHeader[kHeaderBytes] = {};  // the header as it lies in the file
  bool diskHeaderKnown = true;            // false after a failed write touched the header
  // The header as the file itself holds it, writes still held not counted (when known): a held
  // header equal to it is not written.
  uint8_t headerInFile[kHeaderBytes] = {};
  bool headerInFileKnown = false;
  // The file read through a memory map (an index file's nodes when the node cache misses).
  FileMap map;
  // Small overwrites may go through the map too (overwritesNeedNoRoom): a write through a map
  // cannot report a full disk, so only where writing over the file's own bytes never needs room.
  bool mapWrites = false;
  // The file was last seen ending at roomAheadEnd (looked at, or found so after an append of
  // the engine's own): its growth may be appended and found again through the map instead of
  // asking the file system for its length first (file_append.h).
  bool endSeen = false;
  uint64_t device = 0;  // the open file's identity
  uint64_t inode = 0;

  bool open() const { return fd >= 0; }
  bool isIndex() const { return kind == kFileKindIndex; }
};

// One entry of the open-database table fsys; handle = entry number + 1.
struct Database {
  bool inUse = false;
  char baseName[kNameBytes] = {};
  int16_t indexSlots[kMaxIndices] = {};
  int16_t dataSlot = 0;
  int16_t keyNum = 0;    // current index
  int16_t keyCount = 0;  // 1 ... 10
  KeySpec keys[kMaxIndices] = {};
  std::vector<uint8_t> current;  // the engine's copy of the current record (record size bytes)
  int32_t currentNumber = 0;     // 0: no current record
  Journal journal;               // rollback journal of the changes since the last sync
  int lock = -1;                 // the hold on the database's lock (database_lock.h)
  // A failed change could not be undone yet: every later change and the close try again first,
  // and nothing is committed before it is.
  bool unsettled = false;
};

// One process-wide lock on a database (its data file), shared by the holders in this process.
struct DatabaseLock {
  uint64_t device = 0;
  uint64_t inode = 0;
  int fd = -1;
  int holders = 0;
};

// How often the B-tree reshaped itself since the start (for tests and the check tool).
struct TreeCounters {
  uint64_t splits = 0;            // a full node gave half its keys to a new node
  uint64_t newRoots = 0;          // the tree grew by one level (or got its first node)
  uint64_t borrowsFromRight = 0;  // an underfull node took keys from its right sibling
  uint64_t borrowsFromLeft = 0;
  uint64_t mergesWithRight = 0;  // an underfull node and its right sibling became one
  uint64_t mergesWithLeft = 0;
  uint64_t rootsReleased = 0;     // the tree lost a level (or its last node)
  uint64_t predecessorSwaps = 0;  // an inner key was replaced by its predecessor
};

struct EngineState {
  Database fsys[kMaxDatabases];
  FileSlot slots[kMaxFiles];
  NodeCache cache;
  std::vector<std::unique_ptr<uint8_t[]>> keyAreas;  // key area pool
  uint8_t header[kHeaderBytes] = {};                 // header buffer shared by all slots
  bool nodeAllocated = false;                        // raised by every lioAlloc
  std::vector<DatabaseLock> locks;

  const char* operation = "";               // name of the public operation entered last
  char errorText[kErrorTextBytes] = {};     // "operation: message", at most 79 characters
  int16_t status = 0;                       // cursor status word: -2 start, -1 end, -3 moved
  uint8_t keyBuffer[kKeyBufferBytes] = {};  // the key taken last by takeKey
  // A record of the largest size, for use within one file-layer call (release, header record).
  uint8_t recordScratch[kMaxRecordSize] = {};

  TreeCounters treeCounters;  // what the B-tree operations did, for tests and measurements

  // Raised when a write, cut, create or sync of a file failed (full disk, size limit, I/O error)
  // since the running operation began; such an operation puts its database back to the last
  // commit.
  bool fileFailed = false;
  bool settling = false;  // a database is being put back to its last commit
  // Why the last file was refused: a link or special file where one of ours belongs ("" none).
  char fileRefusal[128] = {};

  // What the last recovery that found a journal did with it (btLastRecovery).
  Recovery lastRecovery = Recovery::None;

  // The journal that files created or opened by the running operation belong to, or none.
  Journal* activeJournal = nullptr;
  IoSeam seam;
};

// The one instance (inline: it is reached at every step of every operation).
inline EngineState& engine() {
  static EngineState state;
  return state;
}

// Records the public operation's name; emptyText also empties the error text.
void enterOperation(const char* name, bool emptyText = true);
// Formats the message (printf style), then sets the error text to "%s: %s" with the operation
// name, cut at 79 characters.
void reportError(const char* format, ...) __attribute__((format(printf, 1, 2)));

}  // namespace venra::engine
