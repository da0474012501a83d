/*
 * Runs a rubber-band selection as a small state machine over the picture window's mouse messages.
 * A posted press enters capture mode and hides the owner, the next press fixes the start point,
 * moves stretch the band, and the release copies the pixels to the clipboard and brings the owner
 * back. ScreenCapture carries the state from message to message, so one object must serve a whole
 * capture.
 */
#include "pictures/screen_capture.h"

#include <cstdlib>

#include "platform/clipboard.h"
#include "platform/cursor.h"
#include "platform/mouse_capture.h"

namespace venra::pictures {
namespace {

using platform::MessageKind;

// Callers repeat this with the unchanged rectangle before they alter it, so drawings come in
// pairs: one shows the band, the next takes it away.
void drawBand(const CaptureRect& rect) {
  platform::drawRubberBand(rect.x0, rect.y0, rect.cx, rect.cy);
}

void begin(ScreenCapture& capture, platform::Dialog& pictureWindow, platform::Dialog& owner) {
  capture = ScreenCapture{};
  capture.captureMode = true;
  platform::captureMouse(pictureWindow);
  platform::setCursor(platform::CursorShape::kCross);
  // The screen shows what lies beneath the program. Hidden as well: without a window manager
  // a minimized window stays on the screen.
  owner.minimize();
  owner.hide();
  drawBand(capture.rect);
}

// The screen pixels of the dragged rectangle, whichever way it was dragged; null when it
// spans nothing.
QImage capturedPicture(const CaptureRect& rect, const platform::Dialog& pictureWindow) {
  if (rect.cx == 0 || rect.cy == 0) return {};
  // A drag to the left or upwards has negative extents: x0 100 with cx -30 gives left 70 and width
  // 30. The sums are made in int, so they cannot overflow 16 bits.
  const int left = std::min<int>(rect.x0, rect.x0 + rect.cx);
  const int top = std::min<int>(rect.y0, rect.y0 + rect.cy);
  const platform::Rect area = platform::clientToScreen(
      pictureWindow, {left, top, std::abs(int{rect.cx}), std::abs(int{rect.cy})});
  return platform::capturedScreenArea(area);
}

void finish(ScreenCapture& capture, platform::Dialog& pictureWindow, platform::Dialog& owner,
            const std::function<void()>& pasteCaptured) {
  drawBand(capture.rect);
  capture.dragging = false;
  capture.captureMode = false;
  platform::setCursor(platform::CursorShape::kWait);
  // Taken while the owner is still hidden; restoring it comes later.
  const QImage picture = capturedPicture(capture.rect, pictureWindow);
  platform::releaseMouse();
  // A click without movement gives a null picture, which skips the clipboard and leaves its
  // content as it was.
  const bool captured = !picture.isNull() && platform::setClipboardImage(picture);
  if (captured) pictureWindow.repaint();
  owner.restore();
  if (captured && pasteCaptured) pasteCaptured();
  pictureWindow.setWindowEnabled(false);
  platform::setCursor(platform::CursorShape::kArrow);
}

}  // namespace

void startScreenCapture(platform::Dialog& pictureWindow) {
  pictureWindow.setWindowEnabled(true);
  platform::Message press;
  press.kind = MessageKind::kMouseDown;
  pictureWindow.post(press);
}

bool captureMessage(ScreenCapture& capture, platform::Dialog& pictureWindow,
                    platform::Dialog& owner, const platform::Message& message,
                    const std::function<void()>& pasteCaptured) {
  switch (message.kind) {
    case MessageKind::kMouseDown:
      // The first press only begins the capture, so its position is not used; the second sets the
      // start point. Further presses during the drag are swallowed.
      if (!capture.captureMode) {
        begin(capture, pictureWindow, owner);
      } else if (!capture.dragging) {
        capture.dragging = true;
        capture.rect.x0 = static_cast<int16_t>(message.x);
        capture.rect.y0 = static_cast<int16_t>(message.y);
      }
      return true;
    case MessageKind::kMouseMove:
      if (capture.captureMode) platform::setCursor(platform::CursorShape::kCross);
      if (capture.dragging) {
        drawBand(capture.rect);
        capture.rect.cx = static_cast<int16_t>(message.x - capture.rect.x0);
        capture.rect.cy = static_cast<int16_t>(message.y - capture.rect.y0);
        drawBand(capture.rect);
      }
      return capture.captureMode;
    case MessageKind::kMouseUp:
      // A release before the start point is set does not end the capture.
      if (capture.dragging) finish(capture, pictureWindow, owner, pasteCaptured);
      return true;
    default:
      return false;
  }
}

}  // namespace venra::pictures
