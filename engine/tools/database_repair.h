#pragma once
// Rebuilds a database from its data file's records: a record counts as released when all its
// bytes after the first four are zero (the form a release leaves). The free list of the data
// file is rebuilt, every index file is made anew and filled, and the modified marks are cleared.

#include <string>

namespace venra::engine {

struct RepairResult {
  bool done = false;
  std::string report;  // what was done, one line per step; or why nothing could be
};

RepairResult repairDatabase(const char* baseName);

}  // namespace venra::engine
