#pragma once
// How a database's commits (btSync, btClose) survive a failure. By default they survive a
// killed process without any fsync; switched to power-safe, also a lost machine: a commit
// appends its new bytes to the journal and syncs it once before its writes reach the files;
// the files are flushed at a checkpoint (the close, a journal past its bound, the switch back),
// before the journal is emptied; the folder is synced after the journal is created.

#include <cstdint>

// The modes btDurability takes.
inline constexpr int16_t kDurabilityNoJournal = -1;   // modified marks only (measurements)
inline constexpr int16_t kDurabilityProcessSafe = 0;  // survives a killed process; no fsync
inline constexpr int16_t kDurabilityPowerSafe = 1;    // also survives a lost machine

// mode: 1 power-safe; 0 process-crash safety only (the default after btOpen); -1 no journal at
// all, the files then guarded by their modified marks alone (for measurements; only between
// commits). 1; 0 when -1 is asked for between a change and its commit; -1 bad handle (error text
// as for every operation with a handle) or a failed sync.
int16_t btDurability(int16_t handle, int16_t mode);

// What became of the journal a btCreate or btOpen of this process found last (the program's
// start calls both; the create meets the journal first): 0 none found; 1 the files were put back
// to their last commit; 2 it held nothing and was removed; 3 it did not belong to the database
// and was set aside as "<base>.jn.bad", untouched.
int16_t btLastRecovery();
