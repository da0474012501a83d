#pragma once
// The screen capture of the picture window: the user drags a rectangle anywhere on the screen
// (over a still picture of it, on which the rubber band is drawn), and its pixels go to the
// clipboard, from where the owning form pastes them as the record's picture.

#include <cstdint>
#include <functional>

#include "platform/dialog.h"

namespace venra::pictures {

struct CaptureRect {
  int16_t x0 = 0, y0 = 0;  // start point, picture-window client coordinates
  int16_t cx = 0, cy = 0;  // signed extents
};

struct ScreenCapture {
  bool captureMode = false;  // from the start of a capture until the button is let go
  bool dragging = false;     // while the rectangle is being dragged
  CaptureRect rect;
};

// Starts a capture: the picture window takes input and is sent the press that begins it.
void startScreenCapture(platform::Dialog& pictureWindow);

// The picture window's mouse messages during a capture. `owner` is the window that the
// capture gets out of the way (minimized, then restored); `pasteCaptured` runs once the
// captured picture is on the clipboard. True when the message belonged to the capture.
bool captureMessage(ScreenCapture& capture, platform::Dialog& pictureWindow,
                    platform::Dialog& owner, const platform::Message& message,
                    const std::function<void()>& pasteCaptured);

}  // namespace venra::pictures
