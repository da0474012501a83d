#pragma once
// Long work on the program's one thread with its windows kept alive: while a BusyRun lives, the
// wait cursor shows, the windows repaint whenever the work asks (pump) and at least
// repaintEvery has passed, and nothing else happens: clicks, keys and close requests to the
// windows that were open when the work began are dropped, commands reach no dialog procedure,
// and messages posted to dialogs wait until the work is done. Windows opened during the work (a
// question the work asks) take input as usual. A run that lasts longer than progressAfter shows
// how far it is in a bar across the bottom of its dialog; a run that can stop part-way shows an
// "Abbrechen" button beside the bar, the one control that takes clicks while the run lasts.

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>

class QWidget;

namespace venra::platform {

class Dialog;

struct BusyTimings {
  std::chrono::milliseconds repaintEvery{50};
  std::chrono::milliseconds progressAfter{1000};
};
// The program's timings; tests shorten them.
void setBusyTimings(const BusyTimings& timings);
BusyTimings busyTimings();

// The names of the progress bar and of the cancel button a run puts into its dialog.
inline constexpr const char* kBusyProgressName = "busyProgress";
inline constexpr const char* kBusyCancelName = "busyCancel";
inline constexpr const char* kBusyCancelText = "Abbrechen";

class BusyRun {
 public:
  // progressIn: the dialog that shows the run's progress (none: the run shows none).
  explicit BusyRun(Dialog* progressIn = nullptr);
  ~BusyRun();
  BusyRun(const BusyRun&) = delete;
  BusyRun& operator=(const BusyRun&) = delete;

  // Cheap (a clock read): whether the windows are due to be repainted; the work then brings
  // what it shows up to date and calls pump.
  bool due() const;
  // Lets the windows repaint and the window system's events arrive (input is dropped).
  void pump();
  // How far the work is, shown from progressAfter on; total 0: not known.
  void progress(int64_t done, int64_t total);
  // The work can stop part-way: the progress comes with a cancel button.
  void allowCancel() { cancellable_ = true; }
  // True once the user clicked the cancel button (the work then stops at its next step).
  bool cancelled() const;
  // A window not shown yet that the work fills (the form at start-up): shown from progressAfter
  // on, so that the program is seen at work.
  void showWhenLong(Dialog& window) { showWhenLong_ = &window; }
  std::chrono::steady_clock::duration elapsed() const;

 private:
  struct Shown;
  std::chrono::steady_clock::time_point started_;
  std::chrono::steady_clock::time_point lastPump_;
  int64_t done_ = 0, total_ = 0;
  Dialog* showWhenLong_ = nullptr;
  bool cancellable_ = false;
  std::unique_ptr<Shown> shown_;
};

// True while a BusyRun lives.
bool busyRunning();
// True while a BusyRun lives and `window` (a top-level window) was open when it began: the
// window takes no input and its procedure no command.
bool busyBlocks(const QWidget* window);
// Runs `call` once no BusyRun lives any more: at once when none does, else posted after the
// last one ends, in the order the calls came.
void whenNotBusy(std::function<void()> call);

}  // namespace venra::platform
