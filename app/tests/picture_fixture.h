#pragma once
// Helpers of the record picture tests: pictures whose pixels tell their position, the form
// with its picture window, and driving the full-screen capture overlay with the mouse.

#include <QApplication>
#include <QElapsedTimer>
#include <QImage>
#include <QMouseEvent>
#include <QThread>
#include <functional>

#include "app/picture_window.h"
#include "app/tests/form_fixture.h"

namespace venra::app::test {

// Each pixel tells its position: red = x, green = y (both modulo 256), blue = the mark.
inline QImage positions(int width, int height, int mark = 0) {
  QImage image(width, height, QImage::Format_RGB32);
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) image.setPixelColor(x, y, QColor(x % 256, y % 256, mark));
  return image;
}

// Runs the event loop until `done` holds or `ms` milliseconds have passed.
inline bool waitUntil(const std::function<bool()>& done, int ms = 3000) {
  QElapsedTimer timer;
  timer.start();
  while (!done()) {
    if (timer.elapsed() > ms) return false;
    QApplication::processEvents(QEventLoop::AllEvents, 20);
    QThread::msleep(5);
  }
  return true;
}

// The full-screen picture of a running capture, or null.
inline QWidget* captureOverlay() {
  for (QWidget* w : QApplication::topLevelWidgets())
    if (w->objectName() == "venraCapture" && w->isVisible()) return w;
  return nullptr;
}

// A mouse event at a screen position, sent to the overlay as the mouse grab would.
inline void sendMouse(QWidget* overlay, QEvent::Type type, const QPoint& global) {
  const QPoint local = overlay->mapFromGlobal(global);
  const Qt::MouseButton button = type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton;
  const Qt::MouseButtons held = type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton;
  QMouseEvent event(type, QPointF(local), QPointF(global), button, held, Qt::NoModifier);
  QApplication::sendEvent(overlay, &event);
}

// Drags from one screen position to another over the overlay, by way of a point between.
inline void dragOnScreen(QWidget* overlay, const QPoint& from, const QPoint& to) {
  sendMouse(overlay, QEvent::MouseButtonPress, from);
  sendMouse(overlay, QEvent::MouseMove, (from + to) / 2);
  sendMouse(overlay, QEvent::MouseMove, to);
  sendMouse(overlay, QEvent::MouseButtonRelease, to);
}

// The real form on real database files, with its picture window over the picture area as the
// program starts it.
class PictureFormTest : public FormTest {
 protected:
  void TearDown() override {
    if (form_) form_->pictureWindow.reset();
    platform::processPendingMessages();
    // The picture window's end asks the program's loop to end: that request ends here, so
    // that it cannot end a later test's loop.
    platform::postQuitMessage(0);
    platform::runMessageLoop();
    FormTest::TearDown();
  }
  MainForm& openWithPictureWindow() {
    open();
    form().pictureWindow = createPictureWindow(form());
    placePictureWindow(form());
    platform::processPendingMessages();
    return form();
  }
  void showPerson(char letter) { click(form::kFirstTab + (letter - 'A')); }
  int32_t shownRecordNumber() { return btRecNum(program().storeHandle, nullptr); }
};

}  // namespace venra::app::test
