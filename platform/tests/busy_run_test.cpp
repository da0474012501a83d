// Long work with the windows kept alive: what reaches the procedures while it runs, what waits
// until it ends, and what the user sees (the wait cursor, the progress).
#include "platform/busy_run.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QCursor>
#include <QProgressBar>
#include <QPushButton>
#include <QTest>
#include <vector>

#include "platform/cursor.h"
#include "platform/dialog.h"
#include "platform/message_loop.h"
#include "testsupport/posted_click.h"

namespace venra::platform {
namespace {

using venra::test::postClick;

// Records the commands and posted messages a dialog's procedure receives.
struct Received {
  std::vector<int> commands, posted;
  DialogProc proc() {
    return [this](Dialog&, const Message& m) {
      if (m.kind == MessageKind::kCommand && m.code == notify::kClicked) commands.push_back(m.id);
      if (m.kind == MessageKind::kUser) posted.push_back(m.id);
      return 0;
    };
  }
};

class BusyRunTest : public ::testing::Test {
 protected:
  void SetUp() override {
    normal_ = busyTimings();
    setBusyTimings({std::chrono::milliseconds(0), std::chrono::milliseconds(0)});
    dialog_ = Dialog::createModeless("KITTEST", nullptr, received_.proc());
    ASSERT_NE(dialog_, nullptr);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(dialog_->widget()));
  }
  void TearDown() override {
    dialog_.reset();
    processPendingMessages();
    setBusyTimings(normal_);
  }
  BusyTimings normal_;
  Received received_;
  std::unique_ptr<Dialog> dialog_;
};

TEST_F(BusyRunTest, InputIsDroppedAndPostedMessagesWaitUntilTheWorkEnds) {
  QWidget* button = dialog_->control(250);
  dialog_->postMessage(700);  // posted before the work, delivered during it: it waits too
  {
    BusyRun busy(dialog_.get());
    EXPECT_TRUE(busyRunning());
    dialog_->postMessage(701);
    postClick(button);
    qobject_cast<QPushButton*>(button)->click();  // a command by other means
    dialog_->postCommand(250);
    busy.pump();
    busy.pump();
    dialog_->widget()->close();  // a close request
    busy.pump();
    EXPECT_TRUE(received_.posted.empty());
    EXPECT_TRUE(received_.commands.empty());
    EXPECT_TRUE(dialog_->widget()->isVisible());
  }
  EXPECT_FALSE(busyRunning());
  processPendingMessages();
  EXPECT_EQ(received_.posted, (std::vector<int>{700, 701}));  // in the order they came
  EXPECT_EQ(received_.commands, (std::vector<int>{250}));     // the posted one, not the clicks

  postClick(button);  // and afterwards a click acts again
  processPendingMessages();
  EXPECT_EQ(received_.commands, (std::vector<int>{250, 250}));
}

TEST_F(BusyRunTest, AWindowOpenedDuringTheWorkTakesInput) {
  BusyRun busy;
  Received asked;
  std::unique_ptr<Dialog> question = Dialog::createModeless("KITTEST", nullptr, asked.proc());
  ASSERT_TRUE(QTest::qWaitForWindowExposed(question->widget()));
  postClick(question->control(250));
  postClick(dialog_->control(250));
  busy.pump();
  EXPECT_EQ(asked.commands, (std::vector<int>{250}));
  EXPECT_TRUE(received_.commands.empty());
}

TEST_F(BusyRunTest, TheWaitCursorAndTheProgressShowWhileTheWorkRuns) {
  ASSERT_EQ(currentCursor(), CursorShape::kArrow);
  {
    BusyRun busy(dialog_.get());
    EXPECT_EQ(currentCursor(), CursorShape::kWait);
    ASSERT_NE(QApplication::overrideCursor(), nullptr);
    EXPECT_EQ(QApplication::overrideCursor()->shape(), Qt::WaitCursor);
    EXPECT_TRUE(busy.due());
    busy.progress(0, 0);  // nothing known: no bar
    busy.pump();
    EXPECT_EQ(dialog_->widget()->findChild<QProgressBar*>(kBusyProgressName), nullptr);
    busy.progress(3, 4);
    busy.pump();
    auto* bar = dialog_->widget()->findChild<QProgressBar*>(kBusyProgressName);
    ASSERT_NE(bar, nullptr);
    EXPECT_TRUE(bar->isVisible());
    EXPECT_EQ(bar->value(), 75);
    EXPECT_EQ(bar->text(), "75 %");
    EXPECT_EQ(bar->geometry().bottom(), dialog_->widget()->rect().bottom());
  }
  EXPECT_EQ(currentCursor(), CursorShape::kArrow);
  EXPECT_EQ(QApplication::overrideCursor(), nullptr);
  EXPECT_EQ(dialog_->widget()->findChild<QProgressBar*>(kBusyProgressName), nullptr);

  setBusyTimings({std::chrono::hours(1), std::chrono::hours(1)});  // a short run shows none
  BusyRun quick(dialog_.get());
  EXPECT_FALSE(quick.due());
  quick.progress(1, 2);
  quick.pump();
  EXPECT_EQ(dialog_->widget()->findChild<QProgressBar*>(kBusyProgressName), nullptr);
}

TEST_F(BusyRunTest, ARunThatCanStopShowsACancelButtonThatTakesClicks) {
  BusyRun busy(dialog_.get());
  busy.allowCancel();
  busy.progress(1, 4);
  busy.pump();
  auto* cancel = dialog_->widget()->findChild<QPushButton*>(kBusyCancelName);
  ASSERT_NE(cancel, nullptr);
  EXPECT_TRUE(cancel->isVisible());
  EXPECT_EQ(cancel->accessibleName(), "Abbrechen");
  EXPECT_FALSE(busy.cancelled());
  postClick(dialog_->control(250));  // the rest of the dialog still takes none
  postClick(cancel);
  busy.pump();
  EXPECT_TRUE(busy.cancelled());
  EXPECT_TRUE(received_.commands.empty());
}

}  // namespace
}  // namespace venra::platform
