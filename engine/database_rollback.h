#pragma once
// Going back to the last commit after a change that could not be written (a full disk, the
// file-size limit, an I/O error): the files from the journal, then what memory holds.

#include <cstdint>

namespace venra::engine {

// Puts the database back to its last commit after a failed change: files from the journal,
// then everything held in memory (cached nodes, counters, schema, the current record, which
// stays current when it still exists). false when that fails; the database is then unsettled.
bool rollBackDatabase(int16_t handle);
// The end of a changing operation: when a file could not be written (a full disk, the size
// limit, an I/O error), the database goes back to its last commit and the result is -1.
int16_t settleChange(int16_t handle, int16_t result);

}  // namespace venra::engine
