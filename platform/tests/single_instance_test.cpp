// One copy per user: the lock, the second copy's answer and the raise request.
#include "platform/single_instance.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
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

// Sets an environment variable while it lives.
class ScopedEnv {
 public:
  ScopedEnv(const char* name, const std::string& value) : name_(name) {
    const char* before = std::getenv(name);
    had_ = before != nullptr;
    if (had_) before_ = before;
    setenv(name, value.c_str(), 1);
  }
  ~ScopedEnv() {
    if (had_) {
      setenv(name_, before_.c_str(), 1);
    } else {
      unsetenv(name_);
    }
  }

 private:
  const char* name_;
  bool had_ = false;
  std::string before_;
};

// A folder that is not the user's own (another owner, or open to others), or a lock file that
// is a link, is passed over for the next private place; with none left the copy does not run.
TEST(SingleInstance, TheLockIsNeverTakenInAFolderThatIsNotTheUsersOwn) {
  namespace fs = std::filesystem;
  test::TempDir dir;
  const std::string perUser = "venra-" + std::to_string(geteuid());
  fs::create_directories("runtime");
  fs::create_directories("tmp");
  fs::create_directories("home");
  ScopedEnv runtime("XDG_RUNTIME_DIR", (dir.path() / "runtime").string());
  ScopedEnv tmp("TMPDIR", (dir.path() / "tmp").string());
  ScopedEnv home("HOME", (dir.path() / "home").string());
  ScopedEnv cache("XDG_CACHE_HOME", (dir.path() / "home/.cache").string());
  auto lockedIn = [](const fs::path& folder) { return fs::exists(folder / "venra.lock"); };

  // A runtime directory open to others: the lock goes to the private folder in TMPDIR.
  chmod("runtime", 0777);
  {
    SingleInstance first("venra");
    EXPECT_FALSE(first.anotherRuns());
    EXPECT_FALSE(lockedIn("runtime"));
    EXPECT_TRUE(lockedIn(fs::path("tmp") / perUser));
    EXPECT_EQ(fs::status(fs::path("tmp") / perUser).permissions(), fs::perms::owner_all);
    EXPECT_TRUE(SingleInstance("venra").anotherRuns());
  }

  // That folder made by someone else before us (here: opened to others; as root also owned by
  // another user), and a link as the lock file in the next one: the cache folder is used.
  chmod((fs::path("tmp") / perUser).c_str(), 0777);
  const bool root = geteuid() == 0;
  if (root) {
    chmod((fs::path("tmp") / perUser).c_str(), 0700);
    ASSERT_EQ(chown((fs::path("tmp") / perUser).c_str(), 54321, 54321), 0);
  }
  {
    SingleInstance first("venra");
    EXPECT_FALSE(first.anotherRuns());
    EXPECT_FALSE(first.noSafePlace());
    EXPECT_TRUE(lockedIn(fs::path("home/.cache") / perUser));
    EXPECT_TRUE(SingleInstance("venra").anotherRuns());
  }

  // No private place at all: this copy does not run without a lock.
  fs::remove(fs::path("home/.cache") / perUser / "venra.lock");
  fs::create_symlink("/nowhere", fs::path("home/.cache") / perUser / "venra.lock");
  SingleInstance unguarded("venra");
  EXPECT_TRUE(unguarded.anotherRuns());
  EXPECT_TRUE(unguarded.noSafePlace());
  EXPECT_FALSE(fs::exists("/nowhere"));
  if (!root) GTEST_SKIP() << "another owner of the folder can only be made as root";
}

}  // namespace
}  // namespace venra::platform
