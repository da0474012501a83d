#pragma once
// Hands a folder, a file or an address (mailto:, tel:, https:) to the desktop's own program for
// it (xdg-open) without waiting for that program. Tests put an opener of their own in its place.

#include <functional>
#include <string>
#include <vector>

namespace venra::platform {

// True when the desktop's opener could be started for the target (a path in the file system's
// own encoding, or a URL).
bool openWithDesktop(const std::string& target);

// Test seam: while it lives, targets are recorded and answered by `opened` instead of started.
class ScriptedDesktopOpen {
 public:
  explicit ScriptedDesktopOpen(bool opened = true);
  ~ScriptedDesktopOpen();
  ScriptedDesktopOpen(const ScriptedDesktopOpen&) = delete;
  ScriptedDesktopOpen& operator=(const ScriptedDesktopOpen&) = delete;
  const std::vector<std::string>& targets() const { return targets_; }

 private:
  friend bool openWithDesktop(const std::string&);
  bool opened_;
  std::vector<std::string> targets_;
  ScriptedDesktopOpen* previous_ = nullptr;
};

}  // namespace venra::platform
