#pragma once
// Hands an address (mailto:, https:, tel:) or a folder to the desktop's default program for it
// (the file manager for a folder), through xdg-open: started as a program of its own with the
// address as its one argument, never through a shell.

#include <string>
#include <string_view>
#include <vector>

namespace venra::platform {

// False when the opener could not be started.
bool openUrl(std::string_view url);

// Test seam: while it lives, addresses are only recorded (and the opener reports `opens`).
class ScriptedUrlOpener {
 public:
  explicit ScriptedUrlOpener(bool opens = true);
  ~ScriptedUrlOpener();
  ScriptedUrlOpener(const ScriptedUrlOpener&) = delete;
  ScriptedUrlOpener& operator=(const ScriptedUrlOpener&) = delete;
  const std::vector<std::string>& urls() const { return urls_; }

 private:
  friend bool openUrl(std::string_view url);
  bool opens_;
  std::vector<std::string> urls_;
  ScriptedUrlOpener* previous_ = nullptr;
};

}  // namespace venra::platform
