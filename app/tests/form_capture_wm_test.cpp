// Screen captures one after another under a real window manager (openbox), which this test
// program starts on its X server: the window manager iconifies, withdraws, frames, maps and
// focuses the form in its own time, and the capture must wait for each of its steps.
#include <QApplication>
#include <QDir>
#include <QKeyEvent>
#include <QProcess>
#include <QProcessEnvironment>
#include <memory>

#include "app/tests/capture_rounds.h"
#include "testsupport/temp_dir.h"

namespace venra::app::test {
namespace {

class WindowManagerCaptureTest : public CaptureRoundsTest {
 protected:
  static void SetUpTestSuite() {
    home_ = std::make_unique<TempDir>();
    wm_ = std::make_unique<QProcess>();
    // Its settings are its own defaults, not those of whoever runs the tests.
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    const QString home = QString::fromStdString(home_->path().string());
    env.insert("HOME", home);
    env.insert("XDG_CONFIG_HOME", home + "/config");
    env.insert("XDG_CACHE_HOME", home + "/cache");
    env.insert("XDG_DATA_HOME", home + "/data");
    wm_->setProcessEnvironment(env);
    wm_->setProcessChannelMode(QProcess::ForwardedErrorChannel);
    wm_->start("openbox", {"--sm-disable"});
    wm_->waitForStarted(5000);
  }
  static void TearDownTestSuite() {
    wm_->terminate();
    if (!wm_->waitForFinished(5000)) {
      wm_->kill();
      wm_->waitForFinished(5000);
    }
    wm_.reset();
    home_.reset();
  }
  void SetUp() override {
    ASSERT_EQ(wm_->state(), QProcess::Running)
        << "openbox did not start (scripts/packages.txt installs it)";
    X11Observer x;
    ASSERT_TRUE(waitUntil([&x] { return x.windowManagerName() == "Openbox"; }, 10000));
    CaptureRoundsTest::SetUp();
  }

  static inline std::unique_ptr<QProcess> wm_;
  static inline std::unique_ptr<TempDir> home_;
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
