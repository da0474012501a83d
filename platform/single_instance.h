#pragma once
// One running copy per user and program name. The first copy holds a lock (a file lock
// released by the kernel when the process ends, however it ends) and listens for requests to
// raise its window; a later copy learns at once that another runs and may send that request.

#include <functional>
#include <memory>
#include <string>
#include <string_view>

namespace venra::platform {

class SingleInstance {
 public:
  // Tries to become the first copy of `name` (needs no QApplication yet). `directory` holds the
  // lock and the socket; empty means the first private folder of the user's (owned by the user,
  // closed to others) among $XDG_RUNTIME_DIR, $TMPDIR (or /tmp)/<name>-<uid> and
  // $XDG_CACHE_HOME (or ~/.cache)/<name>-<uid>, the last two made with mode 0700.
  explicit SingleInstance(std::string_view name, std::string_view directory = {});
  ~SingleInstance();
  SingleInstance(const SingleInstance&) = delete;
  SingleInstance& operator=(const SingleInstance&) = delete;

  // True when another copy runs, or when no lock could be had (this one holds nothing then).
  bool anotherRuns() const { return !first_; }
  // True when no private folder for the lock was found: the copy must not run unguarded.
  bool noSafePlace() const { return noSafePlace_; }
  // In a second copy: asks the first to raise its window; true when the first copy took the
  // request (it listens and accepted the connection).
  bool askFirstToRaise();
  // In the first copy (with a QApplication): starts listening; `handler` runs in the event
  // loop when a later copy asks for the window.
  void onRaiseRequest(std::function<void()> handler);

 private:
  struct Listener;
  std::string lockPath_;
  std::string socketPath_;
  int lockFd_ = -1;
  bool first_ = false;
  bool noSafePlace_ = false;
  std::unique_ptr<Listener> listener_;
};

}  // namespace venra::platform
