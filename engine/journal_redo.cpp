// Power-safe commits that cost one sync: the new bytes of an interval's writes and a commit
// entry are appended to the journal and synced together; the files are flushed only at a
// checkpoint, which then lets the journal start again from its beginning.
#include <algorithm>
#include <cstdint>

#include "engine/engine_state.h"
#include "engine/file_io.h"
#include "engine/file_layer.h"
#include "engine/journal.h"
#include "engine/journal_entries.h"

namespace venra::engine {
namespace {

// The open file of the journal's database with this role, or null.
const FileSlot* slotOfRole(const Journal& j, int role) {
  for (const FileSlot& slot : engine().slots) {
    if (slot.open() && slot.journal == &j && slot.journalRole == role) return &slot;
  }
  return nullptr;
}

void forgetWrittenSinceCommit(const Journal& j) {
  for (FileSlot& slot : engine().slots) {
    if (slot.journal == &j) slot.writtenSinceCommit = false;
  }
}

// A commit that failed after its commit entry was framed at commitAt: once the entry may lie in
// the journal file, it is voided (its frame zeroed, and synced) before the failure is told, lest
// a crash bring the commit back. When not even that can be written after the entry was synced,
// the commit stands: it is durable, and the next open's recovery finishes it
// (Behind). 0 then; else -1.
int16_t failAfterCommitEntry(Journal& j, uint64_t commitAt) {
  if (j.end <= commitAt) return -1;  // the entry never reached the file
  const bool durable = journalSynced(j) && j.pending.empty();
  static const uint8_t kVoidFrame[8] = {};
  if (j.map.write(j.fd, j.path, commitAt, kVoidFrame)) {
    if (j.powerSafe) syncFile(j.fd, j.path);
    return -1;
  }
  if (!durable) return -1;  // neither durable nor voided: a failed sync leaves no better choice
  j.state = JournalState::Behind;
  return 0;
}

}  // namespace

void journalFrameRedo(Journal& j) {
  if (j.state != JournalState::Redo) return;
  // An interval too large for the journal to hold twice (an import with one commit) commits
  // by flushing its files instead, as those without new bytes in the journal do.
  if (j.end + j.pending.size() + j.heldBytes > kJournalCheckpointBytes) {
    j.state = JournalState::UndoDurable;
    return;
  }
  for (size_t i = j.heldRedone; i < j.held.size(); ++i) {
    const Journal::HeldWrite& w = j.held[i];
    const FileSlot* slot = openSlot(w.slot);
    if (slot == nullptr) continue;  // its write fails, and the commit with it
    journalAppend(j, kRedoEntry, slot->journalRole, w.offset, w.bytes);
  }
  j.heldRedone = j.held.size();
}

bool journalFlushFiles(Journal& j, bool interval) {
  for (FileSlot& slot : engine().slots) {
    if (!slot.open() || slot.journal != &j) continue;
    auto known = j.files.find(slot.journalRole);
    bool made = known != j.files.end() && known->second.originalLength < 0;
    bool due =
        j.unflushed.contains(slot.journalRole) || (interval && (slot.writtenSinceCommit || made));
    if (due && !syncFile(slot.fd, slot.name)) return false;
  }
  return true;
}

int16_t journalCommitRedo(Journal& j) {
  if (j.end == j.intervalStart && j.held.empty()) {
    // Only originals were kept: nothing reached the journal file or the database's files.
    j.pending.clear();
    j.files.clear();
    forgetWrittenSinceCommit(j);
    j.state = JournalState::Idle;
    return 0;
  }
  journalFrameRedo(j);
  // The journal would outgrow its bound: the files are flushed instead.
  if (j.state != JournalState::Redo) {
    if (!journalRelease(j)) return -1;
    j.pending.clear();
    return journalCheckpoint(j);
  }
  for (const auto& [role, state] : j.files) {
    if (const FileSlot* slot = slotOfRole(j, role)) {
      journalAppend(j, kSizeEntry, role, slot->length);
    }
  }
  const uint64_t commitAt = j.end + j.pending.size();
  journalAppend(j, kCommitEntry, 0);
  // The commit point: the one sync of the journal; the held writes follow it unflushed.
  bool ok = j.held.empty() ? journalMakeDurable(j) : journalRelease(j);
  if (!ok) return failAfterCommitEntry(j, commitAt);
  if (j.state == JournalState::Behind) return 0;
  for (const FileSlot& slot : engine().slots) {
    if (slot.journal == &j && slot.writtenSinceCommit) j.unflushed.insert(slot.journalRole);
  }
  forgetWrittenSinceCommit(j);
  j.lastCommitted = j.interval;
  j.intervalStart = j.end;
  j.files.clear();
  j.state = JournalState::Idle;
  return j.end >= kJournalCheckpointBytes ? journalCheckpoint(j) : 0;  // seldom: one large commit
}

int16_t journalCheckpoint(Journal& j) {
  journalCheck(j);
  // The commits' bytes that went through a map are all in their files before the journal lets
  // them go.
  if (!journalMapWritesKept(j)) return -1;
  if (j.powerSafe && !journalFlushFiles(j, true)) return -1;
  // A file made in the interval is in the folder for good before the journal lets it go.
  bool made = std::any_of(j.files.begin(), j.files.end(),
                          [](const auto& file) { return file.second.originalLength < 0; });
  if (j.powerSafe && made && !syncFolderOf(j.path)) return -1;
  if (j.end > 0) {
    static const uint8_t kNoBegin[8] = {};
    if (!j.map.write(j.fd, j.path, 0, kNoBegin)) return -1;
    if (journalVoidsDurably(j) && !syncFile(j.fd, j.path)) {
      // Still counts as an interval, which no commit entry can end: the next commit tries again.
      j.intervalStart = 0;
      j.lastCommitted = 0;
      j.state = j.powerSafe ? JournalState::UndoDurable : JournalState::Undo;
      return -1;
    }
  }
  journalEmptied(j);
  forgetWrittenSinceCommit(j);
  return 0;
}

bool journalVoidsDurably(const Journal& j) {
  // Commits kept from power-safe mode: no new entry may land on their entries before they are
  // void on disk, lest a torn tail end them within one of them.
  return j.powerSafe || j.lastCommitted != 0;
}

bool journalLeavePowerSafe(Journal& j) {
  journalCheck(j);
  if (!journalInInterval(j)) return journalCheckpoint(j) == 0;
  if (!journalFlushFiles(j, false)) return false;
  j.unflushed.clear();
  j.state = JournalState::Undo;  // its next writes go to the files at once
  return true;
}

bool journalEnterPowerSafe(Journal& j) {
  j.powerSafe = true;
  j.earlierCommitsUnsynced = true;
  if (j.state == JournalState::Undo) j.state = JournalState::UndoDurable;
  journalCheck(j);
  if (!journalInInterval(j)) return true;  // the next interval's beginning secures them
  return journalSecureEarlierCommits(j);
}

void journalEmptied(Journal& j) {
  j.end = 0;
  j.intervalStart = 0;
  j.lastCommitted = 0;
  j.state = JournalState::Idle;
  j.unflushed.clear();
  j.pending.clear();
  j.files.clear();
  j.durableEnd = 0;
}

}  // namespace venra::engine
