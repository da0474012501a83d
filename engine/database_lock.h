#pragma once
// Keeps other processes away from a database while this one uses it: an exclusive advisory lock
// (flock) on its data file, taken before anything of the database is read or put back and held
// for as long as any holder in this process needs it (several handles on one database share it).

#include <string>

namespace venra::engine {

enum class LockResult { Taken, InUse, NoDataFile, Refused };

inline constexpr const char* kInUseText = "database is in use by another program";

// Takes (or shares) the lock of the database with this base name; id names it for the release.
// InUse: another process holds it; NoDataFile: there is no data file to lock; Refused: the data
// file is a link or special file.
LockResult lockDatabase(const std::string& baseName, int& id);
// Gives up one hold; the last one releases the lock. id -1 does nothing.
void unlockDatabase(int id);

// A hold for the length of a scope (the check tool's dump and repair).
class DatabaseLockHold {
 public:
  explicit DatabaseLockHold(const std::string& baseName) : result_(lockDatabase(baseName, id_)) {}
  ~DatabaseLockHold() { unlockDatabase(id_); }
  DatabaseLockHold(const DatabaseLockHold&) = delete;
  DatabaseLockHold& operator=(const DatabaseLockHold&) = delete;
  LockResult result() const { return result_; }

 private:
  int id_ = -1;
  LockResult result_;
};

}  // namespace venra::engine
