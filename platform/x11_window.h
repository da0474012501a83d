#pragma once
// Internal to the platform layer: the few questions and requests about a window that go to the
// X server itself, on Qt's own connection. Every function does nothing (or answers "no") when
// the program does not run on X.

#include <cstdint>

struct xcb_connection_t;

namespace venra::platform {

struct X11Connection {
  xcb_connection_t* connection = nullptr;
  explicit operator bool() const { return connection != nullptr; }
};

// Qt's connection to the X server; empty on other platforms.
X11Connection x11Connection();

// The window's state property as a window manager keeps it; kNone when none manages it.
enum class X11WmState { kNone, kWithdrawn, kNormal, kIconic };
X11WmState x11WmState(const X11Connection& x, uint32_t window);

// The window a window manager framed `window` in (the child of the root that holds it), or the
// window itself when it is not framed.
uint32_t x11FrameOf(const X11Connection& x, uint32_t window);

// Whether the window and all its ancestors are mapped.
bool x11Viewable(const X11Connection& x, uint32_t window);

// Whether the window's extended state says hidden (minimized).
bool x11HiddenState(const X11Connection& x, uint32_t window);

// Whether the keyboard focus is in the window or one of its children.
bool x11HasInputFocus(const X11Connection& x, uint32_t window);

// Whether a window manager that keeps the active window runs and names `window` as active;
// true when none keeps it.
bool x11ActiveForWindowManager(const X11Connection& x, uint32_t window);

// Asks the window manager to activate the window (raise it and give it the focus) as a pager
// would: on the user's behalf, which focus-stealing prevention lets through, unlike an
// application's own request.
void x11RequestActivation(const X11Connection& x, uint32_t window);

// On a withdrawn window: the hints say it starts in its normal state, and its extended state
// no longer says hidden.
void x11ForgetIconic(const X11Connection& x, uint32_t window);

}  // namespace venra::platform
