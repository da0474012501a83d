// The program's run as a user sees it: start-up in an empty directory, the second copy, the
// ways out, and what is left on disk afterwards.
#include "app/startup.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QProcess>
#include <QProcessEnvironment>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <thread>

#include "app/frame_window.h"
#include "app/program_state.h"
#include "app/settings_block.h"
#include "app/store.h"
#include "app/tests/window_driver.h"
#include "engine/bt.h"
#include "platform/message_box.h"
#include "platform/message_loop.h"
#include "platform/single_instance.h"
#include "platform/system.h"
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

// A second copy asks the first to come to the front and ends at once, starting nothing; when
// the first does not answer, it says that the address book runs already.
TEST_F(Startup, SecondCopyAsksTheFirstOrSaysThatItRuns) {
  platform::SingleInstance running(kInstanceName, dir.path().string());
  ASSERT_FALSE(running.anotherRuns());
  auto startsNothing = [this] {
    for (QWidget* top : QApplication::topLevelWidgets()) EXPECT_FALSE(top->isVisible());
    EXPECT_FALSE(fs::exists("adrdaten.dt"));
    EXPECT_FALSE(fs::exists(programSettings().path.empty() ? "none" : programSettings().path));
  };
  EXPECT_EQ(run(), 0);
  startsNothing();
  ASSERT_EQ(boxes.texts(), std::vector<std::string>{kAlreadyRunsText});
  EXPECT_EQ(boxes.calls()[0].style, platform::kMbOk | platform::kMbIconInformation);

  int requests = 0;
  running.onRaiseRequest([&requests] { ++requests; });
  std::thread second([this] { EXPECT_EQ(run(), 0); });
  for (int i = 0; i < 500 && requests == 0; ++i) {
    QCoreApplication::processEvents();
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  second.join();
  startsNothing();
  EXPECT_EQ(requests, 1);
  EXPECT_EQ(boxes.calls().size(), 1u);
}

// The lock's folder is open to others: the program tells why it does not start, and starts
// nothing (no Info dialog, no database).
TEST_F(Startup, WithoutAPrivatePlaceForTheLockTheProgramDoesNotStart) {
  fs::create_directory("offen");
  fs::permissions("offen", fs::perms::all);
  EXPECT_EQ(runVenra({(dir.path() / "offen").string()}), 0);
  EXPECT_EQ(boxes.texts(), std::vector<std::string>{kNoLockPlaceText});
  EXPECT_FALSE(fs::exists("adrdaten.dt"));
  EXPECT_FALSE(fs::exists("offen/venra.lock"));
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

// Ends the run from the main form as soon as it shows.
std::function<bool()> exitFromForm() {
  return [] {
    QWidget* form = visibleWindow("ADRESSENDB");
    return form != nullptr && test::triggerAction(form, 108);
  };
}

// A database of another program under the address database's name (records of 3000 bytes):
// refused at start-up with the open message, and none of its records reaches the form.
TEST_F(Startup, ADatabaseOfAnotherShapeIsRefusedAtStartUp) {
  const KeySpec keys[] = {{620, 42}, {171, 8}, {0, 39}, {-1, 0}};
  ASSERT_EQ(btCreate(kDatabaseName, 3000, keys, 1), 1);
  test::ScriptedSteps steps({closeInfo(), exitFromForm()});
  EXPECT_EQ(run(), 0);
  EXPECT_FALSE(steps.timedOut());
  EXPECT_EQ(program().storeHandle, 0);
  EXPECT_EQ(boxes.texts(), (std::vector<std::string>{kOpenFailedText, kCloseFailedText}));
}

// Another process (another copy under another runtime directory, another user, venra-check)
// has the database open: the program shows the open failure, runs on with handle 0, and the
// other process's records stay as they are.
TEST_F(Startup, ADatabaseInUseByAnotherProcessIsToldAndLeftAlone) {
  ASSERT_EQ(createAddressDatabase(), 1);
  int ready[2], go[2];
  ASSERT_EQ(pipe(ready), 0);
  ASSERT_EQ(pipe(go), 0);
  const pid_t other = fork();
  ASSERT_GE(other, 0);
  if (other == 0) {
    const int16_t h = btOpen(kDatabaseName);
    AddressRecord r{};
    std::strcpy(r.Nachname, "Meier");
    buildNameKey(r);
    char c = h > 0 && btAdd(h, &r) == 1 && btSync(h) == 1 ? 'r' : 'f';
    if (write(ready[1], &c, 1) != 1 || read(go[0], &c, 1) != 1) _exit(3);
    _exit(btClose(h) == 1 ? 0 : 4);
  }
  char c = 0;
  ASSERT_EQ(read(ready[0], &c, 1), 1);
  ASSERT_EQ(c, 'r');
  const std::vector<uint8_t> before = fileBytes("adrdaten.dt");
  test::ScriptedSteps steps({closeInfo(), exitFromForm()});
  EXPECT_EQ(run(), 0);
  EXPECT_FALSE(steps.timedOut());
  EXPECT_EQ(program().storeHandle, 0);
  EXPECT_EQ(boxes.texts(), (std::vector<std::string>{kOpenFailedText, kCloseFailedText}));
  EXPECT_EQ(fileBytes("adrdaten.dt"), before);
  ASSERT_EQ(write(go[1], "g", 1), 1);
  int status = 0;
  waitpid(other, &status, 0);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  for (int fd : {ready[0], ready[1], go[0], go[1]}) close(fd);
  const int16_t h = btOpen(kDatabaseName);
  ASSERT_GT(h, 0) << btErrorText();
  EXPECT_EQ(btCount(h), 1);
  btClose(h);
}

// A link or a FIFO under the settings file's name: the user is told once, the link's target
// keeps its bytes, and nothing waits on the FIFO.
TEST_F(Startup, ALinkOrFifoInPlaceOfTheSettingsFileIsToldAndLeftAlone) {
  const std::string settings = settingsPathFor(platform::moduleFileName());
  for (bool fifo : {false, true}) {
    SCOPED_TRACE(fifo ? "FIFO" : "link");
    SetUp();
    fs::remove(settings);
    { std::ofstream("fremd") << "fremde Daten"; }
    if (fifo) {
      ASSERT_EQ(mkfifo(settings.c_str(), 0600), 0);
    } else {
      fs::create_symlink("fremd", settings);
    }
    platform::ScriptedMessageBoxes these;
    test::ScriptedSteps steps({closeInfo(), exitFromForm()});
    EXPECT_EQ(run(), 0);
    EXPECT_FALSE(steps.timedOut());
    EXPECT_EQ(these.texts(), std::vector<std::string>{kSettingsRefusedText});
    const std::vector<uint8_t> foreign = fileBytes("fremd");
    EXPECT_EQ(std::string(foreign.begin(), foreign.end()), "fremde Daten");
    EXPECT_EQ(fs::symlink_status(settings).type(),
              fifo ? fs::file_type::fifo : fs::file_type::symlink);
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

// The real program under `ulimit -f 0`: the settings block that the Info dialog appends cannot
// be written. The write fails and the program runs on; it is not ended by SIGXFSZ.
TEST(ProgramFile, AFileSizeLimitIsAFailedWriteNotTheProgramsEnd) {
  venra::test::TempDir dir;
  QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
  env.insert("XDG_RUNTIME_DIR", QString::fromStdString(dir.path().string()));
  env.insert("QT_QPA_PLATFORM", "offscreen");
  QProcess limited;
  limited.setProcessEnvironment(env);
  limited.setWorkingDirectory(QString::fromStdString(dir.path().string()));
  limited.start("/bin/sh", {"-c", "ulimit -f 0 && exec \"$0\"", VENRA_PROGRAM});
  ASSERT_TRUE(limited.waitForStarted(5000));
  // The settings file is made (empty) when the Info dialog reads the block.
  for (int i = 0; i < 500 && !fs::exists(dir.path() / "venra.settings"); ++i) {
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  ASSERT_TRUE(fs::exists(dir.path() / "venra.settings"));
  EXPECT_FALSE(limited.waitForFinished(500));
  EXPECT_EQ(limited.state(), QProcess::Running);
  EXPECT_EQ(fs::file_size(dir.path() / "venra.settings"), 0u);
  limited.kill();
  limited.waitForFinished(5000);
}

}  // namespace
}  // namespace venra::app
