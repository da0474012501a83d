// Mouse capture over the screen: the captured screen is shown full-screen, the mouse reaches the
// capturing dialog in its own client coordinates, the band inverts and restores, and the
// captured pixels are the screen's.
#include "platform/mouse_capture.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QGuiApplication>
#include <QScreen>
#include <QTest>

#include "platform/screen.h"

namespace venra::platform {
namespace {

// A screen whose every pixel tells where it is.
QImage patternScreen() {
  const QSize size = QGuiApplication::primaryScreen()->geometry().size();
  QImage image(size, QImage::Format_RGB32);
  for (int y = 0; y < size.height(); ++y) {
    // Red carries x and green carries y, both modulo 256, and blue stays 77: pixel (300, 40) is
    // (44, 40, 77). A picture shifted by even one pixel therefore differs from the expected one,
    // while a shift by exactly 256 would go unnoticed.
    for (int x = 0; x < size.width(); ++x) image.setPixel(x, y, qRgb(x % 256, y % 256, 77));
  }
  return image;
}

// Finds the capture's full-screen window by its object name among the top-level widgets. Hidden
// ones are passed over, so null means that no capture is on show; the tests poll for both states.
QWidget* overlay() {
  for (QWidget* w : QApplication::topLevelWidgets()) {
    if (w->objectName() == QStringLiteral("venraCapture") && w->isVisible()) return w;
  }
  return nullptr;
}

class MouseCapture : public ::testing::Test {
 protected:
  void SetUp() override {
    // The procedure keeps only the three mouse kinds, so front() and back() in the tests are the
    // first and last mouse messages whatever else the dialog receives.
    window = Dialog::createModeless("KITPAINT", nullptr, [this](Dialog&, const Message& m) {
      if (m.kind == MessageKind::kMouseDown || m.kind == MessageKind::kMouseMove ||
          m.kind == MessageKind::kMouseUp) {
        mouse.push_back(m);
      }
      return 0;
    });
    ASSERT_NE(window, nullptr);
    window->setScreenRect({100, 100, 120, 80});
  }
  // Runs even when an assertion has left a test early, so no capture outlives its dialog. Several
  // tests have already released by then, so a second release has to be harmless.
  void TearDown() override { releaseMouse(); }

  // Members are destroyed in reverse order: the dialog goes first, then the vector its procedure
  // writes to, and the scripted grab last. Keep this order.
  ScriptedScreenGrab grab{[] { return patternScreen(); }};
  std::vector<Message> mouse;
  std::unique_ptr<Dialog> window;
};

TEST_F(MouseCapture, TheMouseReachesTheDialogInItsClientCoordinatesWhereverItIs) {
  captureMouse(*window);
  EXPECT_TRUE(mouseCaptured());
  // The overlay does not appear within captureMouse() itself, so the event loop has to run until
  // it shows.
  QTRY_VERIFY_WITH_TIMEOUT(overlay() != nullptr, 3000);
  QWidget* screen = overlay();
  const Rect client = window->screenRect();
  QTest::mousePress(screen, Qt::LeftButton, {}, QPoint(client.x + 50, client.y + 30));
  // With the client origin at (100, 100) this is screen point (90, 60): still on the overlay, but
  // left of and above the dialog.
  QTest::mouseMove(screen, QPoint(client.x - 10, client.y - 40));
  QTest::mouseRelease(screen, Qt::LeftButton, {}, QPoint(client.x - 10, client.y - 40));
  // Further move messages may come in between, so only the first and the last message are compared
  // exactly.
  ASSERT_GE(mouse.size(), 3u);
  EXPECT_EQ(mouse.front().kind, MessageKind::kMouseDown);
  EXPECT_EQ(mouse.front().x, 50);
  EXPECT_EQ(mouse.front().y, 30);
  EXPECT_EQ(mouse.back().kind, MessageKind::kMouseUp);
  EXPECT_EQ(mouse.back().x, -10);  // outside the dialog, as with a captured mouse
  EXPECT_EQ(mouse.back().y, -40);
  releaseMouse();
  EXPECT_FALSE(mouseCaptured());
  QTRY_VERIFY(overlay() == nullptr);
}

TEST_F(MouseCapture, TheBandInvertsAndASecondDrawRestores) {
  captureMouse(*window);
  QTRY_VERIFY_WITH_TIMEOUT(overlay() != nullptr, 3000);
  const Rect client = window->screenRect();
  // The negative extents run left and up from (30, 20), so the band covers client x 10 to 29 and y
  // 10 to 19. The probe at (20, 15) lies well inside.
  const QPoint inside(client.x + 20,
                      client.y + 15);  // within the band from (30, 20) back by 20 x 10
  const QColor before = overlay()->grab().toImage().pixelColor(inside);
  drawRubberBand(30, 20, -20, -10);
  const QColor inverted = overlay()->grab().toImage().pixelColor(inside);
  // Each channel c becomes 255 - c. With the client origin at (100, 100) the probe is screen point
  // (120, 115), whose (120, 115, 77) turns into (135, 140, 178).
  EXPECT_EQ(inverted, QColor(255 - before.red(), 255 - before.green(), 255 - before.blue()));
  const QPoint outside(client.x + 31, client.y + 15);  // the corner column is not part of it
  EXPECT_EQ(overlay()->grab().toImage().pixelColor(outside), patternScreen().pixelColor(outside));
  // Inverting twice gives 255 - (255 - c) = c, so the same call erases the band. A caller has to
  // repeat exactly the values it drew with, or parts stay inverted.
  drawRubberBand(30, 20, -20, -10);
  EXPECT_EQ(overlay()->grab().toImage().pixelColor(inside), before);
  drawRubberBand(30, 20, 0, 15);  // no width: nothing drawn
  EXPECT_EQ(overlay()->grab().toImage().pixelColor(inside), before);
}

TEST_F(MouseCapture, CapturedPixelsAreTheScreensWithoutTheBand) {
  captureMouse(*window);
  QTRY_VERIFY_WITH_TIMEOUT(overlay() != nullptr, 3000);
  drawRubberBand(0, 0, 40, 30);
  // The area starts left of and above the client origin, so negative client coordinates are
  // converted too. It overlaps the band just drawn, whose inverted pixels would spoil the
  // comparison below if they got into the captured picture.
  const Rect area = clientToScreen(*window, {-10, -5, 40, 30});
  releaseMouse();
  const QImage captured = capturedScreenArea(area);  // still there after the release
  ASSERT_EQ(captured.size(), QSize(40, 30));
  // QImage's comparison also takes the format into account, so the expected copy is brought to the
  // captured one's format first.
  EXPECT_EQ(captured,
            patternScreen().copy(area.x, area.y, 40, 30).convertToFormat(captured.format()));
  // An area without width and one wholly off the screen both give a null image, which callers have
  // to check for before using it.
  EXPECT_TRUE(capturedScreenArea({area.x, area.y, 0, 30}).isNull());
  EXPECT_TRUE(capturedScreenArea({-500, -500, 10, 10}).isNull());
}

TEST_F(MouseCapture, EscapeEndsTheCaptureWithAPressAndReleaseOnOnePoint) {
  captureMouse(*window);
  QTRY_VERIFY_WITH_TIMEOUT(overlay() != nullptr, 3000);
  // The mouse is pressed, then dragged 40 right and 30 down. The release that Escape produces must
  // carry the press point and not the last position, so the drag ends with no extent.
  QTest::mousePress(overlay(), Qt::LeftButton, {}, QPoint(150, 140));
  QTest::mouseMove(overlay(), QPoint(190, 170));
  QTest::keyClick(overlay(), Qt::Key_Escape);
  ASSERT_GE(mouse.size(), 2u);
  const Message& up = mouse.back();
  EXPECT_EQ(up.kind, MessageKind::kMouseUp);
  EXPECT_EQ(up.x, mouse.front().x);
  EXPECT_EQ(up.y, mouse.front().y);
}

TEST_F(MouseCapture, ACaptureReleasedBeforeTheScreenIsReadShowsNothing) {
  captureMouse(*window);
  releaseMouse();
  // The screen is read some time after captureMouse() returns. The wait runs the event loop long
  // enough for a read that was still pending to show itself, either as an overlay or as a counted
  // grab.
  QTest::qWait(300);
  EXPECT_EQ(overlay(), nullptr);
  EXPECT_EQ(grab.calls(), 0);
}

}  // namespace
}  // namespace venra::platform
