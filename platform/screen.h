#pragma once
// Reading what the screen shows, for the picture capture.

#include <QImage>
#include <functional>

namespace venra::platform {

// The whole (primary) screen as it is now; a null image when it cannot be read.
QImage grabScreen();

// Test seam: while it lives, grabScreen() answers with the responder's image.
class ScriptedScreenGrab {
 public:
  using Responder = std::function<QImage()>;
  explicit ScriptedScreenGrab(Responder responder);
  ~ScriptedScreenGrab();
  ScriptedScreenGrab(const ScriptedScreenGrab&) = delete;
  ScriptedScreenGrab& operator=(const ScriptedScreenGrab&) = delete;
  int calls() const { return calls_; }

 private:
  friend QImage grabScreen();
  Responder responder_;
  int calls_ = 0;
  ScriptedScreenGrab* previous_ = nullptr;
};

}  // namespace venra::platform
