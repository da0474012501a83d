#pragma once
// Mouse capture over the whole screen, for the picture window's screen capture.
//
// While a dialog holds the capture, the screen as it looked once the program's hidden windows
// had left it (the window system confirms it; the wait is bounded) is shown full-screen,
// and every mouse message goes to that dialog's procedure (kMouseDown, kMouseMove, kMouseUp)
// in the dialog's client coordinates, which may lie outside it or be negative. Escape ends a
// capture by a press and release that span nothing. The screen is read with grabScreen(), so
// a ScriptedScreenGrab serves tests.

#include <QImage>

#include "platform/dialog.h"

namespace venra::platform {

void captureMouse(Dialog& dialog);
// Ends the capture and removes the full-screen picture; the captured screen stays readable.
void releaseMouse();
bool mouseCaptured();

// Inverts the pixels of the rectangle with corner (x, y) in the capturing dialog's client
// coordinates and signed extents cx, cy (a negative extent reaches left or up, a zero extent
// draws nothing). Drawing the same rectangle twice restores the picture.
void drawRubberBand(int x, int y, int cx, int cy);

// The screen pixels of `screenRect` (screen coordinates) as the last capture saw them,
// without any rubber band; a null image when there is no captured screen or the rectangle
// holds no pixel of it.
QImage capturedScreenArea(const Rect& screenRect);

// A rectangle given in a dialog's client coordinates, in screen coordinates.
Rect clientToScreen(const Dialog& dialog, const Rect& clientRect);

}  // namespace venra::platform
