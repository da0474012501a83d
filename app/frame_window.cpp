/*
 * Ties the message loop to a hidden window: command 3 or a close request destroys it, and the
 * destroy message then posts quit code 0.
 */
#include "app/frame_window.h"

#include "platform/message_loop.h"

namespace venra::app {

namespace {
constexpr int kDestroyCommand = 3;
}

int WNDPROC(platform::Dialog& frame, const platform::Message& message) {
  switch (message.kind) {
    case platform::MessageKind::kInit:
      return 1;
    case platform::MessageKind::kDestroy:
      platform::postQuitMessage(0);
      return 0;
    case platform::MessageKind::kSysClose:  // closed from outside: destroyed, so the loop ends
      frame.destroy();
      return 0;
    case platform::MessageKind::kCommand:
      if (message.id == kDestroyCommand) frame.destroy();
      return 0;
    default:
      return 0;
  }
}

std::unique_ptr<platform::Dialog> createFrameWindow() {
  auto frame = platform::Dialog::createModeless("FRAME", nullptr, WNDPROC);
  // A failed creation skips this and returns null, which the caller has to check.
  if (frame) frame->hide();
  return frame;
}

}  // namespace venra::app
