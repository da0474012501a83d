#pragma once
// How a database's commits (btSync, btClose) survive a failure. By default they survive a
// killed process without any fsync; switched to power-safe, also a lost machine: the journal
// is synced before the first overwrite, the files before the journal is removed, and the
// folder after the journal is created or removed.

#include <cstdint>

// powerSafe: 1 power-safe, 0 process-crash safety only (the default after btOpen).
// 1; -1 bad handle (error text as for every operation with a handle) or a failed sync.
int16_t btDurability(int16_t handle, int16_t powerSafe);
