/*
 * Shows a picture of the screen in a full-screen overlay and turns the mouse input on it into
 * messages for the dialog that holds the capture. captureMouse() fills the one shared CaptureState
 * and starts a chain of timed reads in readScreenWhenClear(), which ends in showOverlay(). From
 * then on the overlay delivers presses, moves and releases, while drawRubberBand() inverts pixels
 * in the overlay's own picture. capturedScreenArea() cuts from the copy in the state, which stays
 * after releaseMouse(). Every start and release raises the generation, so a timer left from an
 * earlier capture does nothing when it fires.
 */
#include "platform/mouse_capture.h"

#include <QElapsedTimer>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPointer>
#include <QScreen>
#include <QTimer>
#include <QWidget>

#include "platform/dialog_window.h"
#include "platform/screen.h"
#include "platform/window_state.h"

namespace venra::platform {
namespace {

// The screen is read once the X server confirms that the program's hidden windows have left
// it, and read again until two reads agree: what other programs repaint where our windows were
// is not confirmed to us, only seen. Both waits are bounded.
constexpr int kLeavePollMs = 5;
constexpr int kSteadyPollMs = 20;
// Added to kWindowStepTimeoutMs where it is used, because one timer, started with the capture,
// measures both waits.
constexpr int kSteadyTimeoutMs = 500;

// The full-screen window that shows the captured screen and takes all mouse input.
class CaptureOverlay : public QWidget {
 public:
  CaptureOverlay(DialogWindow* target, const QImage& screen)
      : QWidget(nullptr, Qt::Window | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint),
        target_(target),
        shown_(screen) {
    setObjectName(QStringLiteral("venraCapture"));
    // The overlay has no parent, so closing it is what frees it; the QPointer in CaptureState then
    // turns null by itself.
    setAttribute(Qt::WA_DeleteOnClose);
    setCursor(Qt::CrossCursor);
    // Without tracking, Qt reports moves only while a button is down, and the dialog would miss
    // those before the press.
    setMouseTracking(true);
    setFocusPolicy(Qt::StrongFocus);
  }

  // Inverts a rectangle of the shown picture (screen coordinates).
  void invert(const QRect& screenRect) {
    // From screen to widget coordinates, then clipped: with the overlay at (1920, 0), a rectangle
    // at (1930, 10) starts at (10, 10).
    const QRect area = screenRect.translated(-geometry().topLeft()).intersected(rect());
    if (area.isEmpty()) return;
    const qreal ratio = shown_.devicePixelRatio();
    // Widget units to picture pixels: at ratio 2, a 3 x 1 area at (10, 5) becomes 6 x 2 pixels at
    // (20, 10). Equal input rounds equally, so a second call hits the same pixels and undoes the
    // first.
    const QRect pixels(QPoint(qRound(area.left() * ratio), qRound(area.top() * ratio)),
                       QSize(qRound(area.width() * ratio), qRound(area.height() * ratio)));
    for (int y = pixels.top(); y <= pixels.bottom() && y < shown_.height(); ++y) {
      // shown_ shares its pixels with CaptureState::screen until the first scanLine() call here
      // detaches it; that keeps the bands out of the stored picture.
      auto* line = reinterpret_cast<QRgb*>(shown_.scanLine(y));
      for (int x = pixels.left(); x <= pixels.right() && x < shown_.width(); ++x) {
        // Flips the colour bits and keeps the top byte: 0xFF102030 becomes 0xFFEFDFCF, and the
        // next pass turns it back.
        line[x] = (line[x] & 0xFF000000u) | (~line[x] & 0x00FFFFFFu);
      }
    }
    update(area);
  }

 protected:
  void paintEvent(QPaintEvent* event) override {
    QPainter painter(this);
    // The target is in widget units but the source in picture pixels, so a 100 x 50 update at
    // ratio 2 reads 200 x 100 pixels.
    painter.drawImage(event->rect(), shown_,
                      QRectF(event->rect().topLeft() * shown_.devicePixelRatio(),
                             event->rect().size() * shown_.devicePixelRatio()));
  }
  void mousePressEvent(QMouseEvent* event) override {
    if (event->button() != Qt::LeftButton) return;
    pressedAt_ = event->globalPosition().toPoint();
    pressed_ = true;
    send(MessageKind::kMouseDown, pressedAt_);
  }
  void mouseMoveEvent(QMouseEvent* event) override {
    send(MessageKind::kMouseMove, event->globalPosition().toPoint());
  }
  void mouseReleaseEvent(QMouseEvent* event) override {
    if (event->button() != Qt::LeftButton) return;
    pressed_ = false;
    send(MessageKind::kMouseUp, event->globalPosition().toPoint());
  }
  void keyPressEvent(QKeyEvent* event) override {
    if (event->key() != Qt::Key_Escape) return QWidget::keyPressEvent(event);
    // A press and release on one point: the capture spans nothing and ends.
    const QPoint at = pressed_ ? pressedAt_ : QCursor::pos();
    // With the button held, the dialog has had its press already and gets a move back to that
    // point; otherwise it needs a press first, so that the release below has a partner.
    if (pressed_) {
      send(MessageKind::kMouseMove, at);
    } else {
      send(MessageKind::kMouseDown, at);
    }
    pressed_ = false;
    send(MessageKind::kMouseUp, at);
  }

 private:
  void send(MessageKind kind, const QPoint& global) {
    // The dialog can be destroyed while the overlay is still up; input is then dropped.
    if (!target_) return;
    const QPoint client = target_->form()->mapFromGlobal(global);
    Message message;
    message.kind = kind;
    message.x = client.x();
    message.y = client.y();
    target_->deliver(message);
  }

  QPointer<DialogWindow> target_;
  QImage shown_;
  QPoint pressedAt_;
  bool pressed_ = false;
};

// Shared by all the functions below, so there is one capture at a time. `target` is set as soon as
// a capture starts, `overlay` only after the screen has been read; mouseCaptured() is therefore
// true before anything is shown.
struct CaptureState {
  QPointer<DialogWindow> target;
  QPointer<CaptureOverlay> overlay;
  QImage screen;        // as grabbed, without bands
  QRect screenArea;     // what `screen` covers, in screen coordinates
  int generation = 0;   // tells a pending start that a newer capture or a release came
  QElapsedTimer since;  // when the capture began
};

CaptureState& state() {
  static CaptureState held;
  return held;
}

void showOverlay(QImage grabbed) {
  CaptureState& s = state();
  QScreen* screen = QGuiApplication::primaryScreen();
  const QRect area = screen != nullptr ? screen->geometry() : QRect(QPoint(0, 0), grabbed.size());
  // invert() treats each line as 32-bit QRgb values, so the format must be fixed here.
  grabbed = grabbed.convertToFormat(QImage::Format_RGB32);
  // Taken from the picture itself: 3840 pixels across a screen 1920 units wide give 2.0.
  grabbed.setDevicePixelRatio(area.width() > 0 ? qreal(grabbed.width()) / area.width() : 1.0);
  s.screen = grabbed;
  s.screenArea = area;
  auto* overlay = new CaptureOverlay(s.target, grabbed);
  overlay->setGeometry(area);
  overlay->show();
  overlay->raise();
  overlay->activateWindow();
  overlay->setFocus();
  // Only a visible widget can grab the mouse, so this has to follow show().
  overlay->grabMouse();
  overlay->grabKeyboard();
  s.overlay = overlay;
}

// One look at the screen on the way to the overlay; `previous` is the last read, if any.
void readScreenWhenClear(int generation, const QImage& previous) {
  CaptureState& s = state();
  if (generation != s.generation || !s.target) return;
  const qint64 waited = s.since.elapsed();
  const auto again = [generation](int ms, QImage last) {
    // The dialog is the timer's context object: if it is destroyed first, the call is dropped.
    QTimer::singleShot(ms, state().target,
                       [generation, last] { readScreenWhenClear(generation, last); });
  };
  // A null `previous` means that nothing has been read yet; after the first read this wait is not
  // entered again.
  if (previous.isNull() && !hiddenWindowsOffScreen() && waited < kWindowStepTimeoutMs) {
    again(kLeavePollMs, {});
    return;
  }
  QImage grabbed = grabScreen();
  if (grabbed.isNull()) return;
  // The first read differs from the null `previous`, so it is followed by a second one unless the
  // time is up. When time runs out, the latest read is used even if the screen is still changing.
  if (grabbed != previous && waited < kWindowStepTimeoutMs + kSteadyTimeoutMs) {
    again(kSteadyPollMs, std::move(grabbed));
    return;
  }
  showOverlay(std::move(grabbed));
}

}  // namespace

void captureMouse(Dialog& dialog) {
  CaptureState& s = state();
  // Must come before the target is set, since it clears the target; it also takes down the overlay
  // of a capture still running.
  releaseMouse();
  // Null when the dialog's widget is not a DialogWindow; no capture starts then.
  s.target = qobject_cast<DialogWindow*>(dialog.widget());
  if (!s.target) return;
  const int generation = ++s.generation;
  s.since.start();
  // Runs from the event loop, so captureMouse() returns before the first read.
  QTimer::singleShot(0, s.target, [generation] { readScreenWhenClear(generation, {}); });
}

void releaseMouse() {
  CaptureState& s = state();
  // Raised even when no overlay exists yet, which cancels a capture still waiting for its screen.
  ++s.generation;
  s.target = nullptr;
  if (CaptureOverlay* overlay = s.overlay) {
    overlay->releaseKeyboard();
    overlay->releaseMouse();
    overlay->close();
  }
  s.overlay = nullptr;
}

bool mouseCaptured() { return state().target != nullptr; }

Rect clientToScreen(const Dialog& dialog, const Rect& clientRect) {
  const Rect client = dialog.screenRect();
  return {client.x + clientRect.x, client.y + clientRect.y, clientRect.width, clientRect.height};
}

void drawRubberBand(int x, int y, int cx, int cy) {
  CaptureState& s = state();
  // Until the overlay is up there is no picture to draw on, and the call does nothing.
  if (!s.target || !s.overlay || cx == 0 || cy == 0) return;
  const QPoint corner = s.target->form()->mapToGlobal(QPoint(x, y));
  const QRect band = QRect(corner, QPoint(corner.x() + cx, corner.y() + cy)).normalized();
  // normalized() keeps both corners inside; the band spans |cx| x |cy| pixels.
  s.overlay->invert(QRect(band.topLeft(), QSize(std::abs(cx), std::abs(cy))));
}

QImage capturedScreenArea(const Rect& screenRect) {
  const CaptureState& s = state();
  if (s.screen.isNull() || screenRect.width <= 0 || screenRect.height <= 0) return {};
  const QRect wanted = QRect(screenRect.x, screenRect.y, screenRect.width, screenRect.height)
                           .intersected(s.screenArea);
  if (wanted.isEmpty()) return {};
  const qreal ratio = s.screen.devicePixelRatio();
  // Relative to the captured area, then scaled: at ratio 2 with the area at (0, 0), a 30 x 40
  // rectangle at (10, 20) becomes 60 x 80 pixels at (20, 40).
  const QRect pixels(QPoint(qRound((wanted.x() - s.screenArea.x()) * ratio),
                            qRound((wanted.y() - s.screenArea.y()) * ratio)),
                     QSize(qRound(wanted.width() * ratio), qRound(wanted.height() * ratio)));
  QImage area = s.screen.copy(pixels);
  // Makes the result count in plain pixels, so that same rectangle comes back as a 60 x 80 image.
  area.setDevicePixelRatio(1.0);
  return area;
}

}  // namespace venra::platform
