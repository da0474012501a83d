#include "platform/window_state.h"

#include <QApplication>
#include <QEventLoop>
#include <QGuiApplication>
#include <QWidget>
#include <QWindow>
#include <cstdint>
#include <functional>

#include "platform/nested_loop.h"
#include "platform/x11_window.h"

namespace venra::platform {
namespace {

// A window with a native X window behind it; 0 when there is none (not created yet, or no X).
uint32_t nativeWindow(QWidget* window) {
  // The created flag is tested first because winId() would otherwise create a native window just
  // by being asked.
  if (window == nullptr || !window->testAttribute(Qt::WA_WState_Created)) return 0;
  if (window->windowHandle() == nullptr) return 0;
  return static_cast<uint32_t>(window->winId());
}

bool qtMinimized(QWidget* window) { return window->isMinimized(); }

bool qtShownNormally(QWidget* window) {
  return window->isVisible() && !window->isMinimized() && window->windowHandle() != nullptr &&
         window->windowHandle()->isExposed();
}

}  // namespace

// A null window counts as off the screen. The outermost frame is tested, not the window itself,
// because a frame can still be visible after its content was unmapped.
bool windowOffScreen(QWidget* window) {
  if (window == nullptr) return true;
  const X11Connection x = x11Connection();
  const uint32_t id = nativeWindow(window);
  if (!x || id == 0) return !window->isVisible();
  return !x11Viewable(x, x11FrameOf(x, id));
}

namespace {

// A null window has reached no step, not even kHidden.
bool windowReached(QWidget* window, WindowStep step) {
  if (window == nullptr) return false;
  const X11Connection x = x11Connection();
  const uint32_t id = nativeWindow(window);
  if (!x || id == 0) {
    switch (step) {
      case WindowStep::kMinimized:
        return qtMinimized(window);
      case WindowStep::kHidden:
        return !window->isVisible();
      case WindowStep::kShownNormally:
        return qtShownNormally(window);
      case WindowStep::kActive:
        return QApplication::activeWindow() == window;
    }
    return false;
  }
  const X11WmState state = x11WmState(x, id);
  switch (step) {
    case WindowStep::kMinimized:
      // Without a window manager nobody iconifies: Qt's state is all there is.
      if (state == X11WmState::kNormal) return false;
      // An iconic window must also have left the screen, frame included. With kNone or kWithdrawn,
      // Qt's minimized flag is enough.
      return qtMinimized(window) && (state != X11WmState::kIconic || windowOffScreen(window));
    case WindowStep::kHidden:
      // Withdrawn: unmapped, and the window manager (if any) has let go of it.
      return windowOffScreen(window) && state != X11WmState::kNormal &&
             state != X11WmState::kIconic;
    case WindowStep::kShownNormally:
      return qtShownNormally(window) && x11Viewable(x, id) && state != X11WmState::kIconic &&
             !x11HiddenState(x, id);
    case WindowStep::kActive:
      return QApplication::activeWindow() == window && x11HasInputFocus(x, id) &&
             x11ActiveForWindowManager(x, id);
  }
  return false;
}

// Runs the event loop (user input held back) until `done` holds or the timeout passed.
bool waitForWindowSystem(const std::function<bool()>& done, int timeoutMs) {
  return waitUntil(done, timeoutMs, QEventLoop::ExcludeUserInputEvents);
}

}  // namespace

bool waitForWindow(QWidget* window, WindowStep step, int timeoutMs) {
  return waitForWindowSystem([window, step] { return windowReached(window, step); }, timeoutMs);
}

bool waitForActivation(QWidget* window, int timeoutMs) {
  return waitForWindowSystem(
      [window] {
        if (windowReached(window, WindowStep::kActive)) return true;
        const X11Connection x = x11Connection();
        const uint32_t id = nativeWindow(window);
        // The null test keeps a window without a handle from matching when no window has the focus
        // and focusWindow() is null as well.
        const bool focused = QGuiApplication::focusWindow() == window->windowHandle() &&
                             window->windowHandle() != nullptr &&
                             (!x || id == 0 || x11HasInputFocus(x, id));
        if (focused && QApplication::activeWindow() != window) {
          QT_WARNING_PUSH
          QT_WARNING_DISABLE_DEPRECATED
          QApplication::setActiveWindow(window);
          QT_WARNING_POP
        }
        // Asked again in the same tick, so telling the widgets can end the wait at once.
        return windowReached(window, WindowStep::kActive);
      },
      timeoutMs);
}

// Widgets never shown pass: they have no native window and are not visible.
bool hiddenWindowsOffScreen() {
  for (QWidget* window : QApplication::topLevelWidgets()) {
    if (window->isVisible() && !window->isMinimized()) continue;  // meant to be seen
    if (!windowOffScreen(window)) return false;
  }
  return true;
}

// Does nothing for a visible window. The X properties are changed only while the window is not
// viewable.
void forgetIconicState(QWidget* window) {
  if (window == nullptr || window->isVisible()) return;
  const X11Connection x = x11Connection();
  const uint32_t id = nativeWindow(window);
  if (x && id != 0 && !x11Viewable(x, id)) x11ForgetIconic(x, id);
  // Qt would map it with the hidden state again.
  if (window->isMinimized()) window->setWindowState(window->windowState() & ~Qt::WindowMinimized);
}

}  // namespace venra::platform
