#pragma once
// Internal to the platform layer: what the window system (the X server and the window manager,
// when one runs) says about one of the program's windows, and waiting until it confirms that a
// change asked for has happened. Without an X server (the offscreen platform) Qt's own state is
// the answer.

class QWidget;

namespace venra::platform {

enum class WindowStep {
  kMinimized,      // iconified by the window manager, or (without one) minimized in Qt's state
  kHidden,         // off the screen, frame and all, and let go by the window manager
  kShownNormally,  // on the screen, exposed, in its normal state for the window manager too
  kActive,         // holds the input focus
};

// How long one step may take before the program goes on without the confirmation.
inline constexpr int kWindowStepTimeoutMs = 3000;

// Runs the event loop (user input held back) until the window reached the step or the timeout
// passed; whether it was reached.
bool waitForWindow(QWidget* window, WindowStep step, int timeoutMs = kWindowStepTimeoutMs);

// Waits until the window holds the focus. Qt's widgets can miss that a window which lost the
// focus while it was hidden got it back (no other window of the program took it meanwhile, so
// for Qt's windows nothing changed): once the X server and Qt's window agree, the widgets are
// told as well.
bool waitForActivation(QWidget* window, int timeoutMs = kWindowStepTimeoutMs);

// Whether no pixel of the window, nor of a frame the window manager gave it, is on the screen.
bool windowOffScreen(QWidget* window);

// Whether every window of the program that is hidden or minimized has left the screen.
bool hiddenWindowsOffScreen();

// Before a hidden window is shown again: forgets an iconic state that the window manager or an
// earlier minimize left on it (in Qt and on the X window), so that it is mapped in its normal
// state. A window manager maps a window that still says iconic as an icon, and may iconify the
// windows it belongs to along with it.
void forgetIconicState(QWidget* window);

}  // namespace venra::platform
