// The layer on a real X server (Xvfb): what the screen shows is what grabScreen reads, windows
// report their moves, and the help viewer draws (its picture lands in screenshots/).
#include <gtest/gtest.h>

#include <QApplication>
#include <QPainter>
#include <QTest>
#include <filesystem>

#include "platform/dialog.h"
#include "platform/help.h"
#include "platform/mouse_capture.h"
#include "platform/screen.h"
#include "platform/screenshot.h"

namespace venra::platform {
namespace {

TEST(RealScreen, GrabScreenReadsWhatAWindowShows) {
  auto window =
      Dialog::createModeless("KITPAINT", nullptr, [](Dialog&, const Message&) { return 0; });
  ASSERT_NE(window, nullptr);
  // The fill is far larger than the window and is clipped to it, so the whole painted area has one
  // colour and any point inside can be probed.
  window->setPaintHook(
      [](QPainter& p) { p.fillRect(QRect(0, 0, 4000, 4000), QColor(200, 30, 40)); });
  window->setScreenRect({50, 60, 120, 80});
  window->show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(window->widget()));
  // Being exposed does not yet mean that the painted pixels have arrived at the X server; the
  // extra wait gives them time to.
  QTest::qWait(100);

  const QImage screen = grabScreen();
  ASSERT_FALSE(screen.isNull());
  // The X server has to be started with a screen of exactly this size.
  EXPECT_EQ(screen.size(), QSize(1280, 1024));
  const Rect where = window->screenRect();
  EXPECT_EQ(where.width, 120);
  // The probe is the middle of the 120 x 80 window: (110, 100) if it stands at (50, 60). The next
  // probe lies 20 pixels past the right edge and must not have the window's colour, so a grab of
  // one flat colour would fail.
  EXPECT_EQ(screen.pixelColor(where.x + 60, where.y + 40), QColor(200, 30, 40));
  EXPECT_NE(screen.pixelColor(where.x + where.width + 20, where.y + 40), QColor(200, 30, 40));
}

TEST(RealScreen, ACaptureReadsTheScreenOnceTheProgramsWindowsHaveGone) {
  auto window =
      Dialog::createModeless("KITPAINT", nullptr, [](Dialog&, const Message&) { return 0; });
  ASSERT_NE(window, nullptr);
  window->setPaintHook(
      [](QPainter& p) { p.fillRect(QRect(0, 0, 4000, 4000), QColor(20, 160, 40)); });
  window->setScreenRect({300, 200, 100, 60});
  window->show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(window->widget()));
  QTest::qWait(100);
  const Rect where = window->screenRect();
  // A 10 x 10 patch well inside the 100 x 60 window. Its pixel (5, 5) is the window's (45, 25),
  // away from the edges.
  const Rect middle{where.x + 40, where.y + 20, 10, 10};

  captureMouse(*window);  // the window stays: the capture sees it
  // The area stays null until the screen has been read, so a non-null result is the sign that the
  // capture has its picture.
  QTRY_VERIFY_WITH_TIMEOUT(!capturedScreenArea(middle).isNull(), 3000);
  EXPECT_EQ(capturedScreenArea(middle).pixelColor(5, 5), QColor(20, 160, 40));
  releaseMouse();

  captureMouse(*window);
  // The order matters: the window is hidden only after captureMouse(), and its colour must still
  // be missing from the picture. This holds only because the capture reads the screen later than
  // the call and leaves windows time to vanish.
  window->hide();  // as the main form minimizes, the picture window goes
  QTest::qWait(400);
  ASSERT_FALSE(capturedScreenArea(middle).isNull());
  EXPECT_NE(capturedScreenArea(middle).pixelColor(5, 5), QColor(20, 160, 40));
  releaseMouse();
}

TEST(RealScreen, MovingAWindowTellsItsProcedure) {
  std::vector<Message> moves;
  auto window = Dialog::createModeless("KITTEST", nullptr, [&moves](Dialog&, const Message& m) {
    if (m.kind == MessageKind::kMove) moves.push_back(m);
    return 0;
  });
  ASSERT_NE(window, nullptr);
  ASSERT_TRUE(QTest::qWaitForWindowExposed(window->widget()));
  // Showing the window may already have reported moves. They are dropped so that the wait below
  // ends on the move made here.
  moves.clear();
  window->widget()->move(200, 150);
  QTRY_VERIFY_WITH_TIMEOUT(!moves.empty(), 2000);
  // QWidget::move() places the window with its frame, while the message is expected to agree with
  // screenRect(). The two can differ by the frame, so the test does not compare with 200 and 150.
  EXPECT_EQ(moves.back().x, window->screenRect().x);
  EXPECT_EQ(moves.back().y, window->screenRect().y);
}

TEST(RealScreen, TheHelpViewerDraws) {
  winHelp(nullptr, kHelpContext, 102);
  QWidget* viewer = nullptr;
  for (QWidget* w : QApplication::topLevelWidgets()) {
    if (w->objectName() == QStringLiteral("venraHelp")) viewer = w;
  }
  ASSERT_NE(viewer, nullptr);
  ASSERT_TRUE(QTest::qWaitForWindowExposed(viewer));
  std::filesystem::create_directories(VENRA_SCREENSHOT_DIR);
  // An empty string means that the picture was written; any other result is the error text, which
  // the failed check prints.
  EXPECT_EQ(saveWindowPng(viewer, std::string(VENRA_SCREENSHOT_DIR) + "/help-kontext-102.png"), "");
  // The viewer pointer found above is used again after this call, so the index has to open in the
  // same window and not in a new one.
  winHelp(nullptr, kHelpIndex, 0);
  EXPECT_EQ(saveWindowPng(viewer, std::string(VENRA_SCREENSHOT_DIR) + "/help-inhalt.png"), "");
  winHelp(nullptr, kHelpQuit, 0);
}

}  // namespace
}  // namespace venra::platform
