#pragma once
// Help: our viewer on the bundled help document (`:/help/venra.html`). A context number
// opens the section anchored "kontext-<number>"; the index command opens the contents.

#include <functional>
#include <string>
#include <vector>

namespace venra::platform {

class Dialog;

inline constexpr int kHelpContext = 1, kHelpQuit = 2, kHelpIndex = 3;

// Opens (or raises) the help viewer; kHelpQuit closes it. Nothing is returned.
void winHelp(Dialog* owner, int command, int context);

// The anchor the viewer shows for a call: "" for the index / the top.
std::string helpAnchor(int command, int context);

// The anchor the open viewer shows ("" at the top), or nothing when no viewer is open.
// For tests of the real viewer.
bool helpViewerOpen();
std::string helpViewerAnchor();

// Test seam: while it lives, calls are only recorded.
struct HelpCall {
  int command = 0;
  int context = 0;
};

class ScriptedHelp {
 public:
  ScriptedHelp();
  ~ScriptedHelp();
  ScriptedHelp(const ScriptedHelp&) = delete;
  ScriptedHelp& operator=(const ScriptedHelp&) = delete;
  const std::vector<HelpCall>& calls() const { return calls_; }

 private:
  friend void winHelp(Dialog*, int, int);
  std::vector<HelpCall> calls_;
  ScriptedHelp* previous_ = nullptr;
};

}  // namespace venra::platform
