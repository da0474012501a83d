// Screen captures one after another under a real window manager (openbox), which this test
// program starts on its X server: the window manager iconifies, withdraws, frames, maps and
// focuses the form in its own time, and the capture must wait for each of its steps.
#include <QDir>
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

}  // namespace
}  // namespace venra::app::test
