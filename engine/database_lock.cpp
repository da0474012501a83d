#include "engine/database_lock.h"

#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "engine/database_table.h"
#include "engine/engine_state.h"
#include "engine/file_io.h"

namespace venra::engine {

LockResult lockDatabase(const std::string& baseName, int& id) {
  id = -1;
  const std::string name = dataFileName(baseName.c_str());
  int fd = openRegularFile(name, false);
  if (fd < 0) {
    struct stat info {};
    return ::lstat(name.c_str(), &info) == 0 ? LockResult::Refused : LockResult::NoDataFile;
  }
  struct stat info {};
  ::fstat(fd, &info);
  std::vector<DatabaseLock>& locks = engine().locks;
  for (size_t i = 0; i < locks.size(); ++i) {
    if (locks[i].holders > 0 && locks[i].device == static_cast<uint64_t>(info.st_dev) &&
        locks[i].inode == static_cast<uint64_t>(info.st_ino)) {
      ::close(fd);
      ++locks[i].holders;
      id = static_cast<int>(i);
      return LockResult::Taken;
    }
  }
  int taken = 0;
  do {
    taken = ::flock(fd, LOCK_EX | LOCK_NB);
  } while (taken != 0 && errno == EINTR);
  if (taken != 0) {
    ::close(fd);
    return LockResult::InUse;
  }
  DatabaseLock lock{static_cast<uint64_t>(info.st_dev), static_cast<uint64_t>(info.st_ino), fd, 1};
  for (size_t i = 0; i < locks.size(); ++i) {
    if (locks[i].holders == 0) {
      locks[i] = lock;
      id = static_cast<int>(i);
      return LockResult::Taken;
    }
  }
  locks.push_back(lock);
  id = static_cast<int>(locks.size() - 1);
  return LockResult::Taken;
}

void unlockDatabase(int id) {
  std::vector<DatabaseLock>& locks = engine().locks;
  if (id < 0 || static_cast<size_t>(id) >= locks.size() || locks[id].holders == 0) return;
  if (--locks[id].holders == 0) {
    ::close(locks[id].fd);  // closing the only descriptor releases the lock
    locks[id].fd = -1;
  }
}

}  // namespace venra::engine
