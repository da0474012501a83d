#pragma once
// The rollback journal of an open database, "<base>.jn": from the first change after an open or
// a sync it holds the original bytes of every record, node or header overwritten since (once per
// item) and the original length of every file touched, so that a killed process or a lost
// machine leaves files that the next open can put back to their last committed state.
//
// Journal file: entries of  u32 payload length | u32 CRC-32 of payload | payload  (little-endian)
// Payload: u8 type | u8 name length | file name | type fields
//   type 0 begin:   name is the magic "venra journal 1"
//   type 1 length:  u64 original length of the named file
//   type 2 absent:  the named file did not exist (it is removed on recovery)
//   type 3 bytes:   u64 offset | original bytes up to the end of the payload
// A torn or damaged entry ends the journal; the entries before it are valid.

#include <cstdint>
#include <map>
#include <set>
#include <span>
#include <string>
#include <utility>

namespace venra::engine {

struct FileSlot;

struct Journal {
  std::string path;        // empty: no journal kept (a database not open)
  int fd = -1;             // open from the first entry of an interval until the commit
  bool powerSafe = false;  // sync the journal, the files and the folder at the right moments
  bool synced = true;      // every entry appended is on stable storage
  uint64_t end = 0;        // bytes written to the journal file
  std::map<std::string, int64_t> originalLength;     // -1: the file was absent
  std::set<std::pair<std::string, uint64_t>> saved;  // items whose original bytes are kept
};

inline constexpr const char* kJournalMagic = "venra journal 1";
inline constexpr uint32_t kMaxJournalPayload = 1u << 20;

uint32_t crc32(std::span<const uint8_t> bytes);

// "<base>.jn".
std::string journalFileName(const char* baseName);
void journalInit(Journal& journal, const char* baseName);

// Before a file is created: notes it as absent. false when the journal cannot be written.
bool journalNoteAbsent(Journal& journal, const std::string& file);
// Before length bytes at offset of the slot's file are written: notes the file's original
// length and keeps the original bytes of the item (once per interval); in power-safe mode
// makes the journal durable before existing bytes are overwritten. false on failure.
bool journalBeforeWrite(Journal& journal, FileSlot& slot, uint64_t offset, size_t length);
// Keeps the original bytes of an item that is about to change in memory (a node given to the
// cache for writing), so that its later write-back needs no journal write of its own.
bool journalKeep(Journal& journal, FileSlot& slot, uint64_t offset, size_t length);
// The commit point, after every file of the database was flushed: in power-safe mode syncs the
// files attached to the journal, then removes the journal (and syncs the folder). 0; -1.
int16_t journalCommit(Journal& journal);
// Closes the journal file without committing (the engine's state is dropped).
void journalAbandon(Journal& journal);

enum class Recovery { None, Restored, Discarded, SetAside, Failed };
// Run before a database's files are opened or created: when "<base>.jn" exists, restores every
// valid entry, cuts the files back, removes the journal. A journal without a valid entry is
// removed; one whose files are shorter than it says (it belongs to other files) is renamed to
// "<base>.jn.unused" and nothing is changed. Failed: the journal stays for the next attempt.
Recovery journalRecover(const char* baseName);

}  // namespace venra::engine
