// The command line and the data folder the menu entry starts the address book in.
#include "app/command_line.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdio>
#include <filesystem>

#include "testsupport/temp_dir.h"

namespace venra::app {
namespace {

TEST(CommandLine, KnowsItsOptionsAndNamesTheFirstItDoesNot) {
  const char* none[] = {nullptr};
  EXPECT_FALSE(parseCommandLine(std::span(none, 0)).dataFolder);
  const char* both[] = {"--help", "--data-folder", "-x", "y"};
  const CommandLine line = parseCommandLine(both);
  EXPECT_TRUE(line.dataFolder);
  EXPECT_TRUE(line.help);
  EXPECT_EQ(line.unknown, "-x");
}

TEST(CommandLine, TheDataFolderFollowsTheXdgRule) {
  EXPECT_EQ(dataFolderPath("/data", "/home/anna"), std::filesystem::path("/data/venra"));
  EXPECT_EQ(dataFolderPath(nullptr, "/home/anna"),
            std::filesystem::path("/home/anna/.local/share/venra"));
  EXPECT_EQ(dataFolderPath("", "/home/anna"), std::filesystem::path("/home/anna/.local/share/venra"));
  EXPECT_EQ(dataFolderPath("relative", "/home/anna"),
            std::filesystem::path("/home/anna/.local/share/venra"));
  EXPECT_FALSE(dataFolderPath(nullptr, nullptr));
  EXPECT_FALSE(dataFolderPath(nullptr, "relative"));
}

TEST(CommandLine, EnteringTheDataFolderMakesItForTheUserAlone) {
  test::TempDir dir;
  const std::filesystem::path folder = dir.path() / "share" / "venra";
  std::string error;
  ASSERT_TRUE(enterDataFolder(folder, error)) << error;
  EXPECT_EQ(std::filesystem::current_path(), std::filesystem::canonical(folder));
  struct stat info {};
  ASSERT_EQ(stat(folder.c_str(), &info), 0);
  EXPECT_EQ(info.st_mode & 0777, 0700u);
  std::filesystem::current_path(dir.path());
  std::FILE* plain = std::fopen("plain", "w");
  ASSERT_NE(plain, nullptr);
  std::fclose(plain);
  EXPECT_FALSE(enterDataFolder(dir.path() / "plain" / "venra", error));
  EXPECT_FALSE(error.empty());
}

}  // namespace
}  // namespace venra::app
