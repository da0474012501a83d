// The program's run as a user sees it: start-up in an empty directory, the second copy, the
// ways out, and what is left on disk afterwards.
#include "app/startup.h"

#include <gtest/gtest.h>

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QProcess>
#include <QProcessEnvironment>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <thread>

#include "app/frame_window.h"
#include "app/program_state.h"
#include "app/settings_block.h"
#include "app/store.h"
#include "app/tests/window_driver.h"
#include "platform/message_box.h"
#include "platform/message_loop.h"
#include "platform/single_instance.h"
#include "testsupport/temp_dir.h"

namespace venra::app {
namespace {

namespace fs = std::filesystem;
using test::byId;

using test::visibleWindow;

std::vector<uint8_t> fileBytes(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), {});
}

uint32_t storedDisplayOptions() {
  std::vector<uint8_t> b = fileBytes(programSettings().path);
  if (b.size() < kSettingsBlockSize) return 0xffffffff;
  std::size_t at = b.size() - kSettingsBlockSize + kDisplayOptionsOffset;
  return b[at] | b[at + 1] << 8 | b[at + 2] << 16 | uint32_t{b[at + 3]} << 24;
}

class Startup : public testing::Test {
 protected:
  void SetUp() override {
    programSettings() = ProgramSettings{};
    program() = ProgramState{};
  }
  int run() { return runVenra(StartOptions{dir.path().string(), {}}); }

  // Closes the Info dialog with OK as soon as it shows, remembering its two lines.
  std::function<bool()> closeInfo() {
    return [this] {
      QWidget* info = visibleWindow("INFO");
      if (info == nullptr) return false;
      infoLines = byId<QLabel>(info, 100)->text() + "|" + byId<QLabel>(info, 101)->text();
      return test::clickButton(info, 1);
    };
  }

  venra::test::TempDir dir;
  platform::ScriptedMessageBoxes boxes;
  QString infoLines;
};

TEST_F(Startup, FirstStartInAnEmptyDirectoryCreatesTheFilesAndShowsAnEmptyForm) {
  bool formChecked = false;
  test::ScriptedSteps steps({
      closeInfo(),
      [&] {
        QWidget* form = visibleWindow("ADRESSENDB");
        if (form == nullptr) return false;
        for (const char* name : {"adrdaten.dt", "adrdaten.nx0", "adrdaten.nx1", "adrdaten.nx2"}) {
          EXPECT_TRUE(fs::exists(name)) << name;
        }
        EXPECT_TRUE(byId<QAction>(form, 700)->isChecked());
        EXPECT_TRUE(byId<QAction>(form, 770)->isChecked());
        for (int id : {701, 702, 771, 772})
          EXPECT_FALSE(byId<QAction>(form, id)->isChecked()) << id;
        for (int id : {200, 201, 202, 204, 205, 206, 207, 215}) {
          EXPECT_TRUE(byId<QLineEdit>(form, id)->text().isEmpty()) << id;
        }
        EXPECT_TRUE(byId<QComboBox>(form, 199)->currentText().isEmpty());
        EXPECT_EQ(byId<QComboBox>(form, 199)->count(), 0);
        EXPECT_EQ(byId<QLabel>(form, 106)->text(), "Telefon1");
        formChecked = true;
        return test::triggerAction(form, 108);
      },
  });
  EXPECT_EQ(run(), 0);
  EXPECT_FALSE(steps.timedOut());
  EXPECT_TRUE(formChecked);
  EXPECT_EQ(infoLines, "Venra A.I.S|Version 3.0");
  EXPECT_TRUE(boxes.calls().empty());

  // The settings file sits in the working directory, named after the program, with defaults.
  EXPECT_EQ(fs::path(programSettings().path).parent_path(), fs::path());
  EXPECT_EQ(fs::file_size(programSettings().path), kSettingsBlockSize);
  const auto expected = encodeSettings(defaultSettings());
  EXPECT_EQ(fileBytes(programSettings().path),
            std::vector<uint8_t>(expected.begin(), expected.end()));
}

TEST_F(Startup, ExitStoresTheMenuChoicesAndTheCloseBoxEndsLikeTheExitCommand) {
  // The menu choices as the user left them: index by matchcode, picture never shown.
  test::ScriptedSteps first({
      closeInfo(),
      [&] {
        QWidget* form = visibleWindow("ADRESSENDB");
        if (form == nullptr) return false;
        byId<QAction>(form, 700)->setChecked(false);
        byId<QAction>(form, 702)->setChecked(true);
        byId<QAction>(form, 770)->setChecked(false);
        byId<QAction>(form, 772)->setChecked(true);
        return test::triggerAction(form, 108);
      },
  });
  EXPECT_EQ(run(), 0);
  EXPECT_FALSE(first.timedOut());
  EXPECT_EQ(storedDisplayOptions(), kShowIndex2 | kShowPictureNever);
  std::vector<uint8_t> afterExit = fileBytes(programSettings().path);

  // Second run: the choices come back; the close box ends the program, and what is stored
  // (by the exit command and again after the loop) is the same block.
  program() = ProgramState{};
  bool restored = false;
  test::ScriptedSteps second({
      closeInfo(),
      [&] {
        QWidget* form = visibleWindow("ADRESSENDB");
        if (form == nullptr) return false;
        restored = byId<QAction>(form, 702)->isChecked() && byId<QAction>(form, 772)->isChecked() &&
                   !byId<QAction>(form, 700)->isChecked() &&
                   !byId<QAbstractButton>(form, 248)->isEnabled();
        form->close();
        return true;
      },
  });
  EXPECT_EQ(run(), 0);
  EXPECT_FALSE(second.timedOut());
  EXPECT_TRUE(restored);
  EXPECT_EQ(fileBytes(programSettings().path), afterExit);
  EXPECT_TRUE(boxes.calls().empty());
}

// The rectangle left of scroll bar 630 and above scroll bar 631, in screen coordinates.
QRect pictureArea(QWidget* form) {
  auto* horizontal = byId<QWidget>(form, 631);
  auto* vertical = byId<QWidget>(form, 630);
  QPoint h = horizontal->mapToGlobal(QPoint(0, 0));
  QPoint v = vertical->mapToGlobal(QPoint(0, 0));
  return QRect(h.x(), v.y(), horizontal->width() - horizontal->height(), vertical->height());
}

TEST_F(Startup, PictureWindowLiesOverThePictureAreaAndFollowsTheForm) {
  QRect atStart, area, afterMove, areaAfterMove;
  bool disabled = false;
  test::ScriptedSteps steps({
      closeInfo(),
      [&] {
        QWidget* form = visibleWindow("ADRESSENDB");
        QWidget* picture = visibleWindow("BILD");
        if (form == nullptr || picture == nullptr) return false;
        atStart = picture->geometry();
        area = pictureArea(form);
        disabled = !picture->isEnabled();
        form->move(form->pos() + QPoint(40, 25));
        return true;
      },
      [&] {
        QWidget* form = visibleWindow("ADRESSENDB");
        QWidget* picture = visibleWindow("BILD");
        if (picture == nullptr || picture->geometry() == atStart) return false;
        afterMove = picture->geometry();
        areaAfterMove = pictureArea(form);
        return test::triggerAction(form, 108);
      },
  });
  EXPECT_EQ(run(), 0);
  EXPECT_FALSE(steps.timedOut()) << "steps done: " << steps.stepsDone();
  EXPECT_FALSE(area.isEmpty());
  EXPECT_EQ(atStart, area);
  EXPECT_EQ(afterMove, areaAfterMove);
  EXPECT_TRUE(disabled);
}

TEST_F(Startup, SecondCopyEndsAtOnceAndShowsNothing) {
  platform::SingleInstance running(kInstanceName, dir.path().string());
  ASSERT_FALSE(running.anotherRuns());
  EXPECT_EQ(run(), 0);
  for (QWidget* top : QApplication::topLevelWidgets()) EXPECT_FALSE(top->isVisible());
  EXPECT_FALSE(fs::exists("adrdaten.dt"));
  EXPECT_FALSE(fs::exists(programSettings().path.empty() ? "none" : programSettings().path));
  EXPECT_TRUE(boxes.calls().empty());
}

TEST_F(Startup, DatabaseThatCannotBeMadeIsReportedAndTheProgramGoesOn) {
  fs::create_directory("adrdaten.nx0");  // in the way of the first index file
  bool formShown = false;
  test::ScriptedSteps steps({
      closeInfo(),
      [&] {
        QWidget* form = visibleWindow("ADRESSENDB");
        if (form == nullptr) return false;
        formShown = true;
        return test::triggerAction(form, 108);
      },
  });
  EXPECT_EQ(run(), 0);
  EXPECT_FALSE(steps.timedOut());
  EXPECT_TRUE(formShown);
  EXPECT_EQ(program().storeHandle, 0);
  // Open fails on the broken database; closing handle 0 at the end fails too.
  EXPECT_EQ(boxes.texts(),
            (std::vector<std::string>{kCreateFailedText, kOpenFailedText, kCloseFailedText}));
  for (const platform::MessageBoxCall& call : boxes.calls()) {
    EXPECT_EQ(call.style, platform::kMbOk | platform::kMbIconExclamation) << call.text;
    EXPECT_TRUE(call.caption.empty());
  }
}

TEST(FrameWindow, CommandThreeOrAnOutsideCloseDestroysItAndEndsTheLoop) {
  for (bool fromOutside : {false, true}) {
    SCOPED_TRACE(fromOutside ? "closed from outside" : "command 3");
    std::unique_ptr<platform::Dialog> frame = createFrameWindow();
    ASSERT_NE(frame, nullptr);
    EXPECT_FALSE(frame->widget()->isVisible());
    EXPECT_EQ(frame->widget()->windowTitle(), "Venra 3.0");
    if (fromOutside) {
      platform::postCall([&] { frame->widget()->close(); });
    } else {
      frame->postCommand(3);
    }
    EXPECT_EQ(platform::runMessageLoop(), 0);
    EXPECT_FALSE(frame->alive());
  }
}

// The real program twice: the second start ends at once with exit code 0 while the first runs.
TEST(ProgramFile, SecondStartWhileOneRunsEndsAtOnceWithZero) {
  venra::test::TempDir dir;
  QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
  env.insert("XDG_RUNTIME_DIR", QString::fromStdString(dir.path().string()));
  env.insert("QT_QPA_PLATFORM", "offscreen");
  auto start = [&](QProcess& process) {
    process.setProcessEnvironment(env);
    process.setWorkingDirectory(QString::fromStdString(dir.path().string()));
    process.start(VENRA_PROGRAM, {});
    return process.waitForStarted(5000);
  };

  QProcess first;
  ASSERT_TRUE(start(first));
  // The first copy has shown its Info dialog once its settings file exists.
  for (int i = 0; i < 500 && !fs::exists(dir.path() / "venra.settings"); ++i) {
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  ASSERT_TRUE(fs::exists(dir.path() / "venra.settings"));

  QProcess second;
  ASSERT_TRUE(start(second));
  EXPECT_TRUE(second.waitForFinished(5000));
  EXPECT_EQ(second.exitStatus(), QProcess::NormalExit);
  EXPECT_EQ(second.exitCode(), 0);
  EXPECT_EQ(first.state(), QProcess::Running);

  first.kill();
  first.waitForFinished(5000);
}

}  // namespace
}  // namespace venra::app
