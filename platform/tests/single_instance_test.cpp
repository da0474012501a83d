// One copy per user: the lock, the second copy's answer and the raise request.
#include "platform/single_instance.h"

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <cstdlib>
#include <filesystem>

#include "testsupport/temp_dir.h"

namespace venra::platform {
namespace {

TEST(SingleInstance, ASecondCopyLearnsThatTheFirstRuns) {
  venra::test::TempDir dir;
  const std::string where = dir.path().string();
  {
    SingleInstance first("venra", where);
    EXPECT_FALSE(first.anotherRuns());
    SingleInstance second("venra", where);
    EXPECT_TRUE(second.anotherRuns());
    SingleInstance otherProgram("venrainst", where);
    EXPECT_FALSE(otherProgram.anotherRuns());
  }
  SingleInstance afterTheFirstEnded("venra", where);
  EXPECT_FALSE(afterTheFirstEnded.anotherRuns());
}

TEST(SingleInstance, TheLockHoldsAcrossProcessesAndEndsWithTheProcess) {
  venra::test::TempDir dir;
  const std::string where = dir.path().string();
  int ready[2];
  ASSERT_EQ(pipe(ready), 0);
  const pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    SingleInstance first("venra", where);
    const char ok = first.anotherRuns() ? 'n' : 'y';
    (void)!write(ready[1], &ok, 1);
    pause();  // until killed; the kernel releases the lock
    _exit(0);
  }
  char ok = 0;
  ASSERT_EQ(read(ready[0], &ok, 1), 1);
  EXPECT_EQ(ok, 'y');
  EXPECT_TRUE(SingleInstance("venra", where).anotherRuns());
  kill(child, SIGKILL);
  waitpid(child, nullptr, 0);
  EXPECT_FALSE(SingleInstance("venra", where).anotherRuns());
  close(ready[0]);
  close(ready[1]);
}

TEST(SingleInstance, TheSecondCopyCanAskTheFirstToRaiseItsWindow) {
  venra::test::TempDir dir;
  const std::string where = dir.path().string();
  SingleInstance first("venra", where);
  int raised = 0;
  first.onRaiseRequest([&raised] { ++raised; });
  SingleInstance second("venra", where);
  ASSERT_TRUE(second.anotherRuns());
  EXPECT_TRUE(second.askFirstToRaise());
  QElapsedTimer waited;
  waited.start();
  while (raised == 0 && waited.elapsed() < 5000)
    QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
  EXPECT_EQ(raised, 1);
  EXPECT_FALSE(first.askFirstToRaise());  // the first copy has nobody to ask
}

TEST(SingleInstance, WithoutAFolderTheLockLivesInTheRuntimeDirectory) {
  venra::test::TempDir dir;
  const char* before = std::getenv("XDG_RUNTIME_DIR");
  const std::string saved = before != nullptr ? before : "";
  setenv("XDG_RUNTIME_DIR", dir.path().c_str(), 1);
  {
    SingleInstance first("venra");
    EXPECT_FALSE(first.anotherRuns());
    EXPECT_TRUE(std::filesystem::exists(dir.path() / "venra.lock"));
    EXPECT_TRUE(SingleInstance("venra").anotherRuns());
  }
  if (before != nullptr) {
    setenv("XDG_RUNTIME_DIR", saved.c_str(), 1);
  } else {
    unsetenv("XDG_RUNTIME_DIR");
  }
}

}  // namespace
}  // namespace venra::platform
