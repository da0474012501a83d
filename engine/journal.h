#pragma once
// The rollback journal of an open database, "<base>.jn": from the first change after an open or
// a sync it holds the original bytes of every record, node or header overwritten since (once per
// item) and the original length of every file touched, so that a killed process or a lost
// machine leaves files that the next open can put back to their last committed state.
//
// Journal file: entries of  u32 payload length | u32 checksum of payload | payload (little-endian)
// Payload: u8 type | u8 name length | file name | type fields
//   type 0 begin:   name is the magic "venra journal 1" | u64 interval number
//   type 1 length:  u64 original length of the named file
//   type 2 absent:  the named file did not exist (it is removed on recovery)
//   type 3 bytes:   u64 offset | original bytes up to the end of the payload
// The checksum of every entry after the begin entry also covers the interval number, so that
// entries of an earlier interval left behind it never count. A commit destroys the begin entry.
// A torn or damaged entry ends the journal; the entries before it are valid.

#include <cstdint>
#include <map>
#include <span>
#include <string>
#include <unordered_set>
#include <utility>
#include <vector>

namespace venra::engine {

struct FileSlot;

struct Journal {
  std::string path;        // empty: no journal kept
  int fd = -1;             // open from the first change after an open until the close
  bool powerSafe = false;  // sync the journal, the files and the folder at the right moments
  bool synced = true;      // every entry written is on stable storage
  uint64_t end = 0;        // bytes written to the journal file in this interval
  uint64_t interval = 0;   // number of the interval, new for every interval
  uint64_t counter = 0;    // last interval number given out (0: none yet)
  // Entries not yet written: they reach the file in one write before the first overwrite that
  // needs them.
  std::vector<uint8_t> pending;
  struct FileState {
    int64_t originalLength = -1;         // -1: the file was absent
    std::unordered_set<uint64_t> saved;  // offsets of the items whose original bytes are kept
  };
  std::map<std::string, FileState> files;  // the files touched in this interval
  // Power-safe: overwrites whose original bytes are not durable yet wait here, so that one sync
  // of the journal covers them all (at the commit, or when they grow large). Reads of their
  // files see them (readSlotBytes).
  struct HeldWrite {
    int16_t slot = 0;
    uint64_t offset = 0;
    std::vector<uint8_t> bytes;
  };
  std::vector<HeldWrite> held;
  size_t heldBytes = 0;
};

inline constexpr const char* kJournalMagic = "venra journal 1";
inline constexpr uint32_t kMaxJournalPayload = 1u << 20;

// The checksum of journal entries: a fast 64-bit mix of the bytes, folded to 32 bits.
uint32_t journalChecksum(std::span<const uint8_t> bytes, uint64_t seed);
// The checksum of an entry's payload within the interval (0 for the begin entry itself).
uint32_t entryChecksum(uint64_t interval, std::span<const uint8_t> payload);

// "<base>.jn".
std::string journalFileName(const char* baseName);
void journalInit(Journal& journal, const char* baseName);

// Before a file is created: notes it as absent. false when the journal cannot be written.
bool journalNoteAbsent(Journal& journal, const std::string& file);
enum class WriteTurn { Now, Hold, Failed };
// Before length bytes at offset of the slot's file are written: notes the file's original
// length and keeps the original bytes of the item (once per interval). Now: the write may go
// to the file. Hold (power-safe only): what the journal keeps for it is not durable yet, so it
// waits in journal.held for journalRelease.
WriteTurn journalBeforeWrite(Journal& journal, FileSlot& slot, uint64_t offset, size_t length);
// Power-safe: writes the journal's entries, syncs it once, then puts the held writes into their
// files in the order they came. false on failure (the held writes are then dropped: the journal
// on disk puts their files back at the next open).
bool journalRelease(Journal& journal);
// Forgets the held writes without writing them (the interval is being rolled back or dropped).
void journalDropHeld(Journal& journal);
// Keeps the original bytes of an item that is about to change in memory (a node given to the
// cache for writing), so that its later write-back needs no journal write of its own.
// original: the item's bytes as they lie in the file, when the caller has them; else read.
bool journalKeep(Journal& journal, FileSlot& slot, uint64_t offset, size_t length,
                 const uint8_t* original = nullptr);
// Whether changes were made since the last commit.
bool journalInInterval(const Journal& journal);
// The commit point, after every file of the database was flushed: in power-safe mode syncs the
// files attached to the journal, then destroys the journal's begin entry (a journal without it
// holds nothing to put back) and in power-safe mode syncs it. 0; -1.
int16_t journalCommit(Journal& journal);
// After the last commit of an open database: closes and removes the (empty) journal file.
void journalClose(Journal& journal);
// Closes the journal file without committing (the engine's state is dropped).
void journalAbandon(Journal& journal);

enum class Recovery { None, Restored, Discarded, SetAside, Failed };
// Run before a database's files are opened or created: when "<base>.jn" exists, restores every
// valid entry, cuts the files back, removes the journal. A journal without a valid entry is
// removed; one whose files are shorter than it says (it belongs to other files) is renamed to
// "<base>.jn.unused" and nothing is changed. Failed: the journal stays for the next attempt.
Recovery journalRecover(const char* baseName);

}  // namespace venra::engine
