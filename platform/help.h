#pragma once
// Help: our viewer on the bundled help document (`:/help/venra.html`, resources/help/). A
// context number opens the section anchored "kontext-<number>"; the index command opens the
// contents ("inhalt").

#include <functional>
#include <string>
#include <vector>

namespace venra::platform {

class Dialog;

inline constexpr int kHelpContext = 1, kHelpQuit = 2, kHelpIndex = 3;

// Opens (or raises) the help viewer; kHelpQuit closes it. Nothing is returned.
void winHelp(Dialog* owner, int command, int context);

// The anchor the viewer shows for a call: "kontext-<n>" for a context, "inhalt" (the contents)
// for the index.
std::string helpAnchor(int command, int context);

// For tests of the real viewer: whether it is open, and the anchor it shows.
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
