#pragma once
// Another program on the crash database: a child process that opens it and makes a change it
// does not commit yet (so its journal is live), and commits and closes when told.

#include <sys/wait.h>
#include <unistd.h>

#include "engine/tests/crash_support.h"

namespace venra::engine::test {

class OtherProgram {
 public:
  // Returns once the child holds the database with its change made; ready() tells whether it did.
  explicit OtherProgram(int recordNumber) {
    if (::pipe(ready_) != 0 || ::pipe(go_) != 0) return;
    child_ = ::fork();
    if (child_ == 0) {
      dropEngineState();
      int16_t h = btOpen(kCrashBase);
      CrashRecord r = crashRecord(recordNumber);
      char c = h > 0 && btAdd(h, r.bytes) == 1 ? 'r' : 'f';
      if (::write(ready_[1], &c, 1) != 1 || ::read(go_[0], &c, 1) != 1) _exit(3);
      _exit(btSync(h) == 1 && btClose(h) == 1 ? 0 : 4);
    }
    char c = 0;
    ready_ok_ = child_ > 0 && ::read(ready_[0], &c, 1) == 1 && c == 'r';
  }
  ~OtherProgram() {
    finish();
    for (int fd : {ready_[0], ready_[1], go_[0], go_[1]}) {
      if (fd >= 0) ::close(fd);
    }
  }
  OtherProgram(const OtherProgram&) = delete;
  OtherProgram& operator=(const OtherProgram&) = delete;

  bool ready() const { return ready_ok_; }
  // Lets the child commit and close; true when it ended cleanly.
  bool finish() {
    if (child_ <= 0) return false;
    bool told = ::write(go_[1], "g", 1) == 1;
    int status = 0;
    ::waitpid(child_, &status, 0);
    child_ = 0;
    return told && WIFEXITED(status) && WEXITSTATUS(status) == 0;
  }

 private:
  int ready_[2] = {-1, -1};
  int go_[2] = {-1, -1};
  pid_t child_ = 0;
  bool ready_ok_ = false;
};

}  // namespace venra::engine::test
