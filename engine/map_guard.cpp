#include "engine/map_guard.h"

#include <atomic>
#include <csetjmp>
#include <csignal>
#include <cstring>
#include <mutex>

namespace venra::engine {
namespace {

// Where a guarded copy of this thread goes back to when its map faults; null outside one.
thread_local sigjmp_buf* volatile copyReturn = nullptr;
struct sigaction previousAction {};

void onBusError(int signal, siginfo_t* info, void* context) {
  if (sigjmp_buf* back = copyReturn; back != nullptr) {
    copyReturn = nullptr;
    siglongjmp(*back, 1);
  }
  // Not a copy of ours: as before the guard was there.
  if ((previousAction.sa_flags & SA_SIGINFO) != 0 && previousAction.sa_sigaction != nullptr) {
    previousAction.sa_sigaction(signal, info, context);
    return;
  }
  if (previousAction.sa_handler != SIG_DFL && previousAction.sa_handler != SIG_IGN &&
      previousAction.sa_handler != nullptr) {
    previousAction.sa_handler(signal);
    return;
  }
  // The default action: the faulting access runs again and ends the process as it would have.
  std::signal(SIGBUS, SIG_DFL);
}

void installOnce() {
  static std::once_flag once;
  std::call_once(once, [] {
    struct sigaction action {};
    action.sa_sigaction = onBusError;
    // Not blocked while it runs: the jump back leaves the signal mask as it was, with no system
    // call per copy to save it.
    action.sa_flags = SA_SIGINFO | SA_NODEFER;
    sigemptyset(&action.sa_mask);
    sigaction(SIGBUS, &action, &previousAction);
  });
}

}  // namespace

bool copyGuarded(void* to, const void* from, size_t length) {
  installOnce();
  sigjmp_buf back;
  if (sigsetjmp(back, 0) != 0) return false;
  copyReturn = &back;
  // The copy stays between the two stores: the handler must see the first wherever it faults.
  std::atomic_signal_fence(std::memory_order_seq_cst);
  std::memcpy(to, from, length);
  std::atomic_signal_fence(std::memory_order_seq_cst);
  copyReturn = nullptr;
  return true;
}

}  // namespace venra::engine
