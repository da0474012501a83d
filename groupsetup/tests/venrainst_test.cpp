// The program as a user starts it (standard error without a display), its single instance, and
// its message boxes on the screen.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <spawn.h>
#include <sys/wait.h>

#include <QApplication>
#include <QDateTime>
#include <QMessageBox>
#include <QTimer>

#include "groupsetup/platform_messages.h"
#include "groupsetup/setup_run.h"
#include "groupsetup/setup_texts.h"
#include "groupsetup/tests/setup_test_support.h"
#include "platform/cp1252.h"
#include "platform/single_instance.h"

extern char** environ;

namespace venra::groupsetup {
namespace {

using test::MenuHome;

struct Finished {
  int status = -1;
  std::string err;
};

// Starts venrainst with `args`, no display and the home's menu folders, and waits for it.
Finished runProgram(const MenuHome& home, const std::vector<std::string>& args,
                    const std::string& program = VENRAINST_PATH) {
  const test::fs::path run = home.dir.path() / "run";
  test::fs::create_directories(run);
  test::fs::permissions(run, test::fs::perms::owner_all);  // as a runtime directory is
  const std::string errFile = (home.dir.path() / "stderr.txt").string();
  std::vector<std::string> env = {"HOME=" + (home.dir.path() / "home").string(),
                                  "XDG_DATA_HOME=" + home.data.string(),
                                  "XDG_CONFIG_HOME=" + home.config.string(),
                                  "XDG_RUNTIME_DIR=" + run.string(),
                                  "PATH=" + run.string(),
                                  "LC_ALL=C.UTF-8"};
  std::vector<std::string> argv = {program};
  argv.insert(argv.end(), args.begin(), args.end());
  auto pointers = [](std::vector<std::string>& v) {
    std::vector<char*> p;
    for (std::string& s : v) p.push_back(s.data());
    p.push_back(nullptr);
    return p;
  };
  std::vector<char*> envp = pointers(env), argp = pointers(argv);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 2, errFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC,
                                   0600);
  posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
  pid_t pid = 0;
  Finished done;
  if (posix_spawn(&pid, argp[0], &actions, nullptr, argp.data(), envp.data()) == 0) {
    int status = 0;
    waitpid(pid, &status, 0);
    done.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  }
  posix_spawn_file_actions_destroy(&actions);
  done.err = test::readFile(errFile);
  return done;
}

TEST(Venrainst, InATerminalTheGroupIsMadeAndTheMessageGoesToStandardError) {
  MenuHome home;
  const Finished done = runProgram(home, {"Meine", "Adressen"});
  EXPECT_EQ(done.status, 0);
  EXPECT_EQ(done.err, "Installation: " + platform::cp1252ToUtf8(kDoneText) + "\n");
  const std::string dir = test::fs::path(VENRAINST_PATH).parent_path().string();
  const std::string venra =
      test::readFile(home.where.applications / "venra-meine-adressen-venra.desktop");
  EXPECT_EQ(test::execArguments(test::valueOf(venra, "Exec")),
            (std::vector<std::string>{dir + "/venra"}));
  EXPECT_EQ(test::valueOf(venra, "Path"), dir);
  EXPECT_EQ(test::valueOf(test::readFile(home.where.directories / "venra-meine-adressen.directory"),
                          "Name"),
            "Meine Adressen");
  std::size_t menuFiles = 0;
  for (const std::string& f : home.files())
    menuFiles += f.starts_with("data/") || f.starts_with("config/");
  EXPECT_EQ(menuFiles, 6u);
}

// The program copied into a folder whose name is valid UTF-8 with characters an Exec line must
// quote, and into one whose name is not UTF-8 at all (Latin-1 bytes, as an old archive leaves
// them). The first gets items naming the real files, which desktop-file-validate accepts; the
// second cannot be named in a desktop file, so each item is refused with the refusal message
// and no item file names a path that does not exist.
TEST(Venrainst, ItemsNameTheRealFilesOrAreRefusedWhenTheFolderNameIsNotUtf8) {
  struct Case {
    std::string folder;
    bool named;
  };
  const Case cases[] = {
      {"Adre\xC3\x9F"
       "b\xC3\xBC"
       "cher $HOME %u \"x\"",
       true},
      {"Adre\xDF"
       "b\xFC"
       "cher",
       false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.named ? "UTF-8" : "Latin-1");
    MenuHome home;
    const test::fs::path folder = home.dir.path() / c.folder;
    test::fs::create_directories(folder);
    test::fs::copy_file(VENRAINST_PATH, folder / "venrainst");
    { std::ofstream(folder / "venra") << "#!/bin/sh\n"; }
    const Finished done = runProgram(home, {"Adressen"}, (folder / "venrainst").string());
    EXPECT_EQ(done.status, 0);
    std::vector<std::string> items;
    for (const std::string& f : home.files())
      if (f.ends_with(".desktop")) items.push_back(f);
    if (c.named) {
      EXPECT_EQ(items.size(), 4u);
      const test::fs::path entry = home.where.applications / "venra-adressen-venra.desktop";
      const std::string text = test::readFile(entry);
      const std::vector<std::string> exec = test::execArguments(test::valueOf(text, "Exec"));
      ASSERT_EQ(exec.size(), 1u);
      EXPECT_EQ(exec[0], (folder / "venra").string());
      EXPECT_TRUE(test::fs::exists(exec[0]));
      EXPECT_EQ(test::valueOf(text, "Path"), folder.string());
      for (const std::string& item : items) {
        const test::CommandResult v = test::validate(home.dir.path() / item);
        EXPECT_EQ(v.status, 0) << item << ": " << v.output;
      }
    } else {
      EXPECT_TRUE(items.empty());
      std::size_t refusals = 0;
      for (std::size_t at = 0; (at = done.err.find("DDE-Status: ", at)) != std::string::npos; ++at)
        ++refusals;
      EXPECT_EQ(refusals, 4u) << done.err;
    }
  }
}

TEST(Venrainst, ASecondCopyDoesNothing) {
  MenuHome home;
  test::fs::create_directories(home.dir.path() / "run");
  test::fs::permissions(home.dir.path() / "run", test::fs::perms::owner_all);
  platform::SingleInstance first("venrainst", (home.dir.path() / "run").string());
  ASSERT_FALSE(first.anotherRuns());
  const Finished done = runProgram(home, {"Adressen"});
  EXPECT_EQ(done.status, 0);
  EXPECT_EQ(done.err, "");
  EXPECT_FALSE(test::fs::exists(home.data));
}

// Real boxes: each refusal opens while the completion message is still up, as the
// acknowledgements arrive inside its event loop.
TEST(Venrainst, RefusalsAppearOverTheCompletionMessage) {
  MenuHome home;
  std::vector<std::string> seen;
  std::vector<int> openBoxes;
  QTimer closer;
  closer.setInterval(5);
  QObject::connect(&closer, &QTimer::timeout, [&] {
    auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
    if (box == nullptr || !box->isVisible()) return;
    // Give a box a moment, so that the boxes coming over it are all up first.
    if (!box->property("seen").isValid()) {
      box->setProperty("seen", QDateTime::currentMSecsSinceEpoch());
      return;
    }
    if (QDateTime::currentMSecsSinceEpoch() - box->property("seen").toLongLong() < 50) return;
    seen.push_back(platform::toCp1252(box->text()).value_or("?"));
    int open = 0;
    for (QWidget* w : QApplication::topLevelWidgets())
      open += qobject_cast<QMessageBox*>(w) && w->isVisible();
    openBoxes.push_back(open);
    box->accept();
  });
  closer.start();
  runGroupSetup({"Adressen",
                 "/opt/a\x01"
                 "b/venrainst",
                 false, home.where},
                platformMessageBoxes());
  closer.stop();
  ASSERT_EQ(seen.size(), 5u);
  EXPECT_EQ(seen.back(), kDoneText);
  for (std::size_t i = 0; i + 1 < seen.size(); ++i) EXPECT_EQ(seen[i], kRefusedText);
  EXPECT_EQ(openBoxes.front(), 5);  // all four refusals stacked on the completion message
}

}  // namespace
}  // namespace venra::groupsetup
