// Screen captures one after another under a real window manager (openbox), which this test
// program starts on its X server: the window manager iconifies, withdraws, frames, maps and
// focuses the form in its own time, and the capture must wait for each of its steps.
#include <QApplication>
#include <QKeyEvent>
#include <memory>

#include "app/tests/capture_rounds.h"
#include "app/tests/openbox_session.h"

namespace venra::app::test {
namespace {

class WindowManagerCaptureTest : public CaptureRoundsTest {
 protected:
  static void SetUpTestSuite() { wm_ = std::make_unique<OpenboxSession>(); }
  static void TearDownTestSuite() { wm_.reset(); }
  void SetUp() override {
    ASSERT_TRUE(wm_->running()) << "openbox did not start (scripts/packages.txt installs it)";
    X11Observer x;
    ASSERT_TRUE(waitUntil([&x] { return OpenboxSession::manages(x); }, 10000));
    CaptureRoundsTest::SetUp();
  }

  static inline std::unique_ptr<OpenboxSession> wm_;
};

TEST_F(WindowManagerCaptureTest, EveryCaptureTakesTheDesktopAndGivesTheFormBack) {
  // The form has a frame of the window manager's, which must not be in the picture either.
  EXPECT_GT(x_.frameRect(formId()).height(), window()->geometry().height());
  captureRepeatedly("openbox.png");
}

// The form stays where the user put it, however a capture ends: Esc, a click on one point, a
// drag over the whole screen.
TEST_F(WindowManagerCaptureTest, ACaptureLeavesTheFormWhereItWas) {
  // Moved by the window manager, as the user drags it by its title bar.
  const QPoint wanted = x_.frameRect(formId()).topLeft() + QPoint(137, 91);
  x_.moveByWindowManager(formId(), wanted.x(), wanted.y());
  ASSERT_TRUE(waitUntil([&] { return x_.frameRect(formId()).topLeft() == wanted; }, 5000))
      << x_.frameRect(formId()).x() << "," << x_.frameRect(formId()).y();
  waitUntil([] { return false; }, 200);
  const QRect before = x_.frameRect(formId());
  const QRect screen = QGuiApplication::primaryScreen()->geometry();
  for (const std::string end : {"Esc", "a click", "the whole screen"}) {
    SCOPED_TRACE("ended by " + end);
    click(form::kCapture);
    ASSERT_TRUE(waitUntil([] { return captureOverlay() != nullptr; }, 8000));
    if (end == "Esc") {
      QKeyEvent press(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
      QApplication::sendEvent(captureOverlay(), &press);
    } else if (end == "a click") {
      dragOnScreen(captureOverlay(), screen.center(), screen.center());
    } else {
      dragOnScreen(captureOverlay(), screen.topLeft(), screen.bottomRight());
    }
    platform::processPendingMessages();
    ASSERT_TRUE(waitUntil([this] { return formBack().empty(); }, 5000)) << formBack();
    waitUntil([] { return false; }, 200);  // the window manager has had its say
    EXPECT_EQ(x_.frameRect(formId()), before);
  }
}

}  // namespace
}  // namespace venra::app::test
