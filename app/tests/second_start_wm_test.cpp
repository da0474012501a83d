// A second start of the address book under a real window manager (openbox): the running copy's
// form comes to the front and becomes the active window, even from behind another program's
// window, and the second copy ends at once without a word.
#include <gtest/gtest.h>

#include <QProcess>
#include <QProcessEnvironment>
#include <QElapsedTimer>
#include <QWidget>
#include <memory>
#include <string>

#include "app/program_state.h"
#include "app/settings_block.h"
#include "app/startup.h"
#include "app/tests/openbox_session.h"
#include "app/tests/window_driver.h"
#include "platform/message_box.h"
#include "testsupport/temp_dir.h"
#include "testsupport/x11_observer.h"

namespace venra::app::test {
namespace {

using venra::test::X11Observer;

class SecondStart : public testing::Test {
 protected:
  static void SetUpTestSuite() { wm_ = std::make_unique<OpenboxSession>(); }
  static void TearDownTestSuite() { wm_.reset(); }
  void SetUp() override {
    ASSERT_TRUE(wm_->running()) << "openbox did not start (scripts/packages.txt installs it)";
    ASSERT_TRUE(waitUntil([this] { return OpenboxSession::manages(x_); }, 10000));
    programSettings() = ProgramSettings{};
    program() = ProgramState{};
  }

  static bool waitUntil(const std::function<bool()>& condition, int ms) {
    QElapsedTimer clock;
    clock.start();
    while (!condition()) {
      if (clock.elapsed() > ms) return false;
      QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    }
    return true;
  }

  static inline std::unique_ptr<OpenboxSession> wm_;
  X11Observer x_;
  venra::test::TempDir dir_;
};

TEST_F(SecondStart, BringsTheRunningFormToTheFrontAndActive) {
  xcb_window_t form = XCB_WINDOW_NONE, other = XCB_WINDOW_NONE;
  QProcess second;
  bool otherWasInFront = false, formCameBack = false;
  std::string seen;  // what the window manager said last, for a failure's message
  ScriptedSteps steps(
      {
          [] {
            QWidget* info = visibleWindow("INFO");
            return info != nullptr && clickButton(info, 1);
          },
          [&] {
            QWidget* shown = visibleWindow("ADRESSENDB");
            if (shown == nullptr) return false;
            form = static_cast<xcb_window_t>(shown->window()->winId());
            return x_.activeWindow() == form;
          },
          // Another program's window takes the front and the focus.
          [&] {
            other = x_.openWindow(QRect(0, 0, 1000, 700));
            return true;
          },
          [&] {
            otherWasInFront = x_.activeWindow() == other && x_.above(other, form);
            seen = "other: active " + std::to_string(x_.activeWindow() == other) + ", above " +
                   std::to_string(x_.above(other, form));
            return otherWasInFront;
          },
          [&] {
            QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
            env.insert("XDG_RUNTIME_DIR", QString::fromStdString(dir_.path().string()));
            env.insert("QT_QPA_PLATFORM", "xcb");
            second.setProcessEnvironment(env);
            second.setWorkingDirectory(QString::fromStdString(dir_.path().string()));
            second.start(VENRA_PROGRAM, {});
            return true;
          },
          [&] { return second.state() == QProcess::NotRunning; },
          [&] {
            formCameBack = x_.activeWindow() == form && x_.above(form, other);
            seen = "form: active " + std::to_string(x_.activeWindow() == form) + ", above " +
                   std::to_string(x_.above(form, other)) + ", second's exit code " +
                   std::to_string(second.exitCode());
            return formCameBack;
          },
          [] {
            QWidget* shown = visibleWindow("ADRESSENDB");
            return shown != nullptr && triggerAction(shown, 108);
          },
      },
      30000);
  EXPECT_EQ(runVenra(StartOptions{dir_.path().string(), {}}), 0);
  EXPECT_FALSE(steps.timedOut()) << seen;
  EXPECT_TRUE(otherWasInFront);
  EXPECT_TRUE(formCameBack);
  EXPECT_EQ(second.exitStatus(), QProcess::NormalExit);
  EXPECT_EQ(second.exitCode(), 0);
  if (other != XCB_WINDOW_NONE) x_.closeWindow(other);
}

}  // namespace
}  // namespace venra::app::test
