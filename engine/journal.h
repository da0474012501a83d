#pragma once
// The journal of an open database, "<base>.jn": from the first change after an open or a commit
// it holds the original bytes of every record, node or header overwritten since (once per item)
// and the original length of every file touched, so that a killed process, a lost machine or a
// failed write leaves files that can be put back to their last committed state. In power-safe
// mode a commit also appends the new bytes of its writes and a commit entry, and one sync of the
// journal makes it durable; the files are flushed later, at a checkpoint (journal_redo.cpp).
// It names no files: entries refer to the database's files by role, resolved against the
// database's own base name, so a journal can never reach any other file.
//
// Journal file: entries of  u32 payload length | u32 checksum of payload | payload (little-endian)
// Payload of the begin entry (first, exactly once):
//   u8 0 | u8 magic length | magic "venra journal 3" | u64 interval number
//   | u16 record size | u16 key count | key count x (u16 offset, u16 length)
//   (the schema of the last checkpoint; key count 0: the database is being created)
// Payload of every other entry: u8 type | u8 role (0 data file, 1 + k index file k) | fields
//   type 1 length:  u64 original length of the file
//   type 2 absent:  the file did not exist (it is removed on recovery)
//   type 3 bytes:   u64 offset | original bytes up to the end of the payload
//   type 4 redo:    u64 offset | new bytes up to the end of the payload
//   type 5 size:    u64 length of the file at the commit
//   type 6 commit:  (role 0, no fields) the interval is committed
// The checksum of every entry after the begin entry also covers its interval's number: the
// first interval has the begin entry's number, each one after a commit entry the next number,
// so that entries of an earlier journal left behind never count. A checkpoint, after every file
// was flushed, destroys the begin entry. A torn or damaged entry ends the journal; the entries
// before it are valid. Recovery writes the new bytes of every committed interval in order, then
// puts back the original bytes of the interval that has no commit entry.
//
// States (Journal::state), one at a time; Off is a journal not kept at all (path empty):
//   Idle         between commits: the file holds nothing, or (power-safe) the commits made since
//                the last checkpoint (lastCommitted; the next interval's entries follow them).
//   Undo         an interval, process-safe: the original bytes of what it overwrites reach the
//                journal file before the overwrite reaches its file; nothing is synced.
//   UndoCommit   Undo while the commit puts down its own last changes (CommitWrites).
//   UndoDurable  an interval, power-safe, that commits by flushing its files (it made a file, it
//                outgrew what the journal may hold twice, or it began process-safe): an overwrite
//                waits until what it needs in the journal is synced, growth until the commit or
//                until the held writes grow large (then after the journal's sync).
//   Redo         an interval, power-safe, that commits by a commit entry.
//   Behind       a commit stands in the journal whose writes did not all reach the files and
//                whose entry could not be voided: everything is refused until the next open.
// Transitions:
//   Idle -> Undo or Redo          the first change after a commit (by the mode)
//   Redo -> UndoDurable           a file is made; the interval outgrows the journal's bound
//   Undo -> UndoDurable           power-safe switched on within the interval
//   Redo, UndoDurable -> Undo     power-safe switched off within the interval
//   Undo <-> UndoCommit           a commit begins and ends (CommitWrites)
//   Redo -> Idle                  the commit entry is synced (journal_redo.cpp)
//   Undo..Redo -> Idle            a checkpoint commits, a rollback undoes (the journal emptied)
//   Redo -> Behind                see above
// What a write gets in each state is the table kWriteRules (journal.cpp).
//
// A write's life, process-safe: the original bytes (once per item) and the file's original
// length are framed in memory; they reach the journal file in one write before the first
// overwrite that needs them, then the overwrite goes to its file. The first growth of an
// interval goes at once; later growth goes into room ahead taken on disk (room_ahead.h), index
// nodes at once, data records held and joined into long runs. The commit writes its own changes
// after the journal's entries, cuts the room ahead and destroys the begin entry, unsynced.
// A write's life, power-safe: every write is held, growth joined into long runs. The commit
// appends the new bytes of the held writes (redo entries), the files' lengths and a commit
// entry, and syncs the journal once: the commit point; then the held writes go to their files,
// unflushed. A checkpoint (the close, a journal past its bound, a switch back) flushes every file
// written since, then destroys the begin entry and syncs it. Switched on, it first makes the
// commits made before durable.

#include <array>
#include <cstdint>
#include <map>
#include <set>
#include <span>
#include <string>
#include <tuple>
#include <unordered_set>
#include <utility>
#include <vector>

#include "engine/engine_limits.h"
#include "engine/journal_file.h"

namespace venra::engine {

struct FileSlot;
using KeySpecPairs = std::vector<std::pair<int16_t, int16_t>>;

enum class JournalState : uint8_t { Idle, Undo, UndoCommit, UndoDurable, Redo, Behind };

struct Journal {
  JournalState state = JournalState::Idle;
  std::string path;         // empty: no journal kept
  int fd = -1;              // open from the first change after an open until the close
  JournalMap map;           // what the entries and the commit mark are written through
  bool powerSafe = false;   // sync the journal, the files and the folder at the right moments
  // Power-safe mode was switched on: the commits made before are not durable yet. Before the
  // next interval begins (or at once, when switched on within one) the journal, every file of
  // the database and the folder are synced (journalSecureEarlierCommits).
  bool earlierCommitsUnsynced = false;
  uint64_t end = 0;         // bytes written to the journal file since its begin entry
  uint64_t durableEnd = 0;  // how far of them is on stable storage (synced)
  uint64_t interval = 0;    // number of the interval, new for every interval
  uint64_t counter = 0;     // last interval number given out (0: none yet)
  // Power-safe commits kept in the journal since the last checkpoint: the running interval's
  // entries start after them, and its number follows the last one's.
  uint64_t intervalStart = 0;  // where the running interval's entries begin
  uint64_t lastCommitted = 0;  // number of the last interval committed there (0: none)
  size_t heldRedone = 0;    // held writes whose new bytes are already among the pending entries
  std::set<int> unflushed;  // roles with committed writes the next checkpoint must flush
  // Entries not yet written: they reach the file in one write before the first overwrite that
  // needs them.
  std::vector<uint8_t> pending;
  struct FileState {
    int64_t originalLength = -1;         // -1: the file was absent
    std::unordered_set<uint64_t> saved;  // offsets of the items whose original bytes are kept
    uint64_t lengthEntryEnd = 0;         // where its original length's entry ends in the journal
  };
  std::map<int, FileState> files;  // by role: the files touched in this interval
  std::string baseName;            // the database whose files the roles name
  // The schema of the last commit, which the begin entry carries (key count 0: a create).
  int16_t recordSize = 0;
  KeySpecPairs schema;  // (offset, length) per index
  // Writes that wait for the journal's entries to reach its file in one write (power-safe: and
  // one sync): in power-safe mode until the commit or until they grow large, otherwise the
  // commit's own writes. A place written twice is written once. Reads of their files see them
  // (readSlotBytes).
  struct HeldWrite {
    int16_t slot = 0;
    uint64_t offset = 0;
    std::vector<uint8_t> bytes;
  };
  std::vector<HeldWrite> held;
  size_t heldBytes = 0;
  // Where each held write lies (slot, offset, length): its place in held (held_writes.h).
  using HeldPlace = std::tuple<int16_t, uint64_t, size_t>;
  std::map<HeldPlace, size_t> heldAt;
  // The longest held write of each slot's file, which bounds the search for overlaps there.
  std::array<size_t, kMaxFiles> heldLongest{};
};

// Roles of the database's files in the journal: the data file, then index file k.
inline constexpr int kDataRole = 0;
inline constexpr int indexRole(int k) { return 1 + k; }

inline constexpr const char* kJournalMagic = "venra journal 3";
inline constexpr uint32_t kMaxJournalPayload = 1u << 20;

// The checksum of journal entries: a fast 64-bit mix of the bytes, folded to 32 bits.
uint32_t journalChecksum(std::span<const uint8_t> bytes, uint64_t seed);
// The checksum of an entry's payload within the interval (0 for the begin entry itself).
uint32_t entryChecksum(uint64_t interval, std::span<const uint8_t> payload);

// "<base>.jn", and where a journal that does not belong to the database is set aside.
std::string journalFileName(const char* baseName);
std::string badJournalFileName(const char* baseName);
void journalInit(Journal& journal, const char* baseName);
// The schema the next begin entry carries: the one of the last commit.
void journalSetSchema(Journal& journal, int16_t recordSize, const KeySpecPairs& keys);
// The role of the named file in the journal's database, or -1 when it is none of its files.
int journalRoleOf(const Journal& journal, const char* name);
// The file of a role of the database with this base name ("" for no role).
std::string journalRoleFile(const std::string& baseName, int role);

// Before a file of the database is created: notes it as absent. false when the journal cannot
// be written.
bool journalNoteAbsent(Journal& journal, int role);
enum class WriteTurn { Now, Hold, Append, Grow, Failed };
// Before length bytes at offset of the slot's file (the slot has a role in the journal) are
// written: notes the file's original length and keeps the original bytes of the item (once per
// interval). Now: the write may go to the file. Hold: it waits in journal.held for
// journalRelease (in power-safe mode every write whose original bytes or original file length
// are not durable yet; during a commit, CommitWrites, every overwrite). Append: it waits as
// well, joined to the held write it continues, so that the records and new nodes of a batch go
// down in long writes: a data file grown again in an interval, past its original end, outside
// power-safe mode (once its room is taken on disk), growth during a commit, and every growth in
// power-safe mode.
// Grow: an index file grown again so: the write goes now, into room taken on disk ahead of it,
// so that the new nodes of a batch cost a copy each, not a system call.
WriteTurn journalBeforeWrite(Journal& journal, FileSlot& slot, uint64_t offset, size_t length);
// Writes the journal's entries (power-safe: and syncs it once), then puts the held writes into
// their files in the order they came, leaving out a header the file already holds. false on
// failure (the held writes are then dropped: the journal on disk puts their files back at the
// next open).
bool journalRelease(Journal& journal);
// Writes the entries not yet written and syncs the journal when it holds any: everything it
// keeps so far is durable. false on failure.
bool journalMakeDurable(Journal& journal);
// Whether every entry written to the journal file is synced.
inline bool journalSynced(const Journal& journal) { return journal.durableEnd == journal.end; }
// Checks the rules that hold between the journal's state and its positions, held writes and
// files (debug and sanitizer builds; nothing otherwise): at the entry of every journal step.
void journalCheckInvariants(const Journal& journal);
#ifdef VENRA_CHECKS
inline void journalCheck(const Journal& journal) { journalCheckInvariants(journal); }
#else
inline void journalCheck(const Journal&) {}
#endif
// Forgets the held writes without writing them (the interval is being rolled back or dropped).
void journalDropHeld(Journal& journal);
// Keeps the original bytes of an item that is about to change in memory (a node given to the
// cache for writing), so that its later write-back needs no journal write of its own.
// original: the item's bytes as they lie in the file, when the caller has them; else read.
bool journalKeep(Journal& journal, FileSlot& slot, uint64_t offset, size_t length,
                 const uint8_t* original = nullptr);
// Marks the writes made while it lives as a commit's own (UndoCommit): they wait for
// journalCommit, which writes them after the journal's entries.
class CommitWrites {
 public:
  explicit CommitWrites(Journal& journal) : journal_(journal) {
    if (journal_.state == JournalState::Undo) journal_.state = JournalState::UndoCommit;
  }
  ~CommitWrites() {
    if (journal_.state == JournalState::UndoCommit) journal_.state = JournalState::Undo;
  }
  CommitWrites(const CommitWrites&) = delete;
  CommitWrites& operator=(const CommitWrites&) = delete;

 private:
  Journal& journal_;
};

// Whether every file written in the interval still ends where the engine left it (room_ahead.h):
// a commit over a file cut short from outside fails instead.
bool journalFilesReachTheirEnds(const Journal& journal);
// Whether every file written through its map since its end was last looked at still ends where
// the engine left it (FileMap::writtenSinceLook): a write into the page where a file cut short
// from outside now ends is dropped without a fault, so the commit point that would let the
// journal's originals go fails instead.
bool journalMapWritesKept(const Journal& journal);
// Whether changes were made since the last commit.
bool journalInInterval(const Journal& journal);
// Commits the interval, after every file of the database was flushed to it. Power-safe, when
// the interval made no file and began power-safe: its new bytes and a commit entry are appended
// to the journal and synced once (the commit point), then the held writes go into the files
// unflushed; a checkpoint follows when the journal has grown past kJournalCheckpointBytes.
// Otherwise the held writes go into the files and a checkpoint commits. 0; -1.
int16_t journalCommit(Journal& journal);
// Between commits: power-safe, flushes every file written since the last checkpoint; then
// destroys the journal's begin entry (a journal without it holds nothing) and, power-safe,
// syncs it, so that the journal starts again from its beginning. 0; -1.
int16_t journalCheckpoint(Journal& journal);
// When power-safe mode is switched on: the commits made before become durable before the next
// interval begins, or now when one runs (journalSecureEarlierCommits). false on failure.
bool journalEnterPowerSafe(Journal& journal);
// Before power-safe mode is switched off: makes the commits the journal keeps durable in the
// files, between commits by a checkpoint, in an interval (whose originals the journal still
// needs) by a flush of the files; that interval then commits without new bytes in the journal.
// false on failure.
bool journalLeavePowerSafe(Journal& journal);
// After power-safe mode was switched on: makes durable what the journal holds (between commits:
// its emptying, so that no older interval in it can be replayed over the files), then every file
// of the database, then the folder (the journal's name and any file made before). Nothing to do
// when nothing waits. false on failure.
bool journalSecureEarlierCommits(Journal& journal);
// Whether emptying the journal (a checkpoint, a rollback) must be synced before it is written
// again: power-safe, or while it keeps commits made power-safe.
bool journalVoidsDurably(const Journal& journal);
// After the journal file was emptied or its begin entry destroyed: the journal holds nothing,
// and the next change begins it again from its start.
void journalEmptied(Journal& journal);
// Power-safe: syncs the files of the journal's database that hold committed writes not yet
// flushed (and, with interval, the ones written or made in the running interval). false on
// failure.
bool journalFlushFiles(Journal& journal, bool interval);
// In an interval that commits by a commit entry: frames the new bytes of the held writes not yet
// framed onto the pending entries, so that the sync before they go into the files covers them.
void journalFrameRedo(Journal& journal);
// The power-safe commit by a commit entry (journalCommit). 0; -1.
int16_t journalCommitRedo(Journal& journal);
// After the last commit and checkpoint of an open database: closes and removes the (empty)
// journal file.
void journalClose(Journal& journal);
// Closes the journal file without committing (the engine's state is dropped).
void journalAbandon(Journal& journal);

// Puts the files of the open database back to its last commit after a failed change: every
// original the running interval keeps in the journal file is written back, every touched file
// cut to its original length (a file made since is removed), the commits the journal keeps are
// flushed into the files (power-safe), and the journal emptied. The caller reloads what it
// holds in memory. false when a step fails (the journal then still guards the last commit).
bool journalRollback(Journal& journal);

enum class Recovery { None, Restored, Discarded, SetAside, Failed };
// Run before a database's files are opened or created: when "<base>.jn" exists, restores every
// valid entry to the database's own files, cuts them back, removes the journal. A journal without
// a valid entry is removed; one that does not belong to this database (another schema or file
// format, files shorter than it says, a create's journal beside grown files, not a regular file)
// is renamed to "<base>.jn.bad" and nothing is changed. Failed: the journal stays for the next
// attempt.
Recovery journalRecover(const char* baseName);

}  // namespace venra::engine
