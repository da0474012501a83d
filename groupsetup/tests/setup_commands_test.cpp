/*
 * Checks the command texts the setup sends and the parser that takes them apart again.
 * setupCommands turns a group name and a program directory into one CreateGroup and four AddItem
 * lines, using the cutting helpers that are also tested on their own. parseCommand must recover
 * the arguments although names and paths may hold commas and brackets themselves.
 */
#include "groupsetup/setup_commands.h"

#include <gtest/gtest.h>

#include <fstream>

#include "groupsetup/progman_command.h"
#include "testsupport/temp_dir.h"

namespace venra::groupsetup {
namespace {

using Commands = std::vector<std::string>;

TEST(SetupCommands, FiveCommandsInOrder) {
  // The second argument of CreateGroup is the group name without its last character.
  EXPECT_EQ(setupCommands("Adressen", "/opt/venra", false),
            (Commands{"[CreateGroup(Adressen,Adresse)]", "[AddItem(/opt/venra/venra,Venra)]",
                      "[AddItem(/opt/venra/form1.wri,Information Kalvaro)]",
                      "[AddItem(/opt/venra/form2.wri,Information Bandixo)]",
                      "[AddItem(/opt/venra/form3.wri,Bestellung)]"}));
}

TEST(SetupCommands, PlenorRootEmptyAndLong) {
  const Commands plenor = setupCommands("Adressen", "/opt/venra", true);
  EXPECT_EQ(plenor[1], "[AddItem(/opt/venra/plenor,Plenor)]");

  // A program in the root folder: the directory is empty, the items lie in "/".
  const Commands root = setupCommands("A", programDirectory("/venrainst"), false);
  EXPECT_EQ(root[0], "[CreateGroup(A,)]");
  EXPECT_EQ(root[1], "[AddItem(/venra,Venra)]");
  EXPECT_EQ(root[4], "[AddItem(/form3.wri,Bestellung)]");

  EXPECT_EQ(setupCommands("", "/d", false)[0], "[CreateGroup(,)]");

  // The group name has room for 78 bytes; a longer line is cut there.
  const std::string longLine(300, 'x');
  // The second argument is derived from the name already cut to 78 bytes, hence 77.
  EXPECT_EQ(setupCommands(longLine, "/d", false)[0],
            "[CreateGroup(" + std::string(78, 'x') + "," + std::string(77, 'x') + ")]");
}

TEST(SetupCommands, CuttingKeepsWholeCharacters) {
  struct Case {
    std::string text;
    std::size_t room;
    std::string cut;
  };
  // Room is counted in bytes, but a character is kept or dropped whole: two euro signs take 6
  // bytes, so room 4 keeps one of 3 bytes. A NUL ends the text early.
  const Case cases[] = {
      {"abc", 5, "abc"},
      {"abcdef", 3, "abc"},
      {"a\xC3\xA4"
       "b",
       2, "a"},  // "ä" would be split
      {"a\xC3\xA4"
       "b",
       3, "a\xC3\xA4"},
      {"\xE2\x82\xAC\xE2\x82\xAC", 4, "\xE2\x82\xAC"},
      {"a\xE4"
       "b",
       2, "a\xE4"},  // Windows-1252 bytes are single characters
      {std::string("ab\0cd", 5), 5, "ab"},
  };
  for (const Case& c : cases) EXPECT_EQ(cutText(c.text, c.room), c.cut) << c.text;

  EXPECT_EQ(withoutLastCharacter(""), "");
  EXPECT_EQ(withoutLastCharacter("Adressen"), "Adresse");
  EXPECT_EQ(withoutLastCharacter("Stra\xC3\x9F"
                                 "e\xC3\x9F"),
            "Stra\xC3\x9F"
            "e");
  EXPECT_EQ(withoutLastCharacter("Adre\xDF"), "Adre");
  // Lone 80 bytes are not UTF-8, so each counts as one character.
  EXPECT_EQ(withoutLastCharacter("\x80\x80"), "\x80");
}

TEST(SetupCommands, CommandLineAndDirectory) {
  const char* argv[] = {"venrainst", "Meine", "Adressen"};
  EXPECT_EQ(commandLineFrom(3, argv), "Meine Adressen");
  EXPECT_EQ(commandLineFrom(1, argv), "");
  const std::string many(200, 'y');
  const char* longArgv[] = {"venrainst", many.c_str(), many.c_str(), many.c_str()};
  // The letters are single bytes, so the cut fills the room exactly.
  EXPECT_EQ(commandLineFrom(4, longArgv).size(), kCommandLineRoom);

  EXPECT_EQ(programDirectory("/opt/venra/venrainst"), "/opt/venra");
  EXPECT_EQ(programDirectory("/venrainst"), "");
  EXPECT_EQ(programDirectory("venrainst"), "");
}

TEST(SetupCommands, PlenorFoundInCurrentDirectoryThenSearchPath) {
  // TempDir also becomes the working directory, so the relative names below land inside it.
  venra::test::TempDir dir;
  std::filesystem::create_directory("bin");
  EXPECT_FALSE(plenorExists(""));
  EXPECT_FALSE(plenorExists((dir.path() / "bin").string() + "::/nonexistent"));
  std::ofstream(dir.path() / "bin" / "plenor") << "";
  // The working directory has no plenor yet, so only the search path can give this result. An
  // empty file is enough.
  EXPECT_TRUE(plenorExists("/nonexistent:" + (dir.path() / "bin").string()));
  std::ofstream("plenor") << "";
  EXPECT_TRUE(plenorExists(""));
}

TEST(ProgmanCommand, ArgumentsSplitByWhatEachCommandCarries) {
  struct Case {
    std::string text;
    std::vector<std::string> args;
  };
  // For "a,b,a," the expected split is the one whose second part is the first without its last
  // character. AddItem splits at the last comma, since a path may hold commas, and the closing
  // ")]" is taken from the end.
  const Case cases[] = {
      {"[CreateGroup(Adressen,Adresse)]", {"Adressen", "Adresse"}},
      {"[CreateGroup(a,b,a,)]", {"a,b", "a,"}},
      {"[CreateGroup(,)]", {"", ""}},
      {"[createGROUP(Solo)]", {"Solo"}},
      {"[CreateGroup(Name,file.grp)]", {"Name", "file.grp"}},
      {"[AddItem(/a,b/venra,Venra)]", {"/a,b/venra", "Venra"}},
      {"[AddItem(/x/(y)],Bestellung)]", {"/x/(y)]", "Bestellung"}},
      {"[AddItem(/x/venra)]", {"/x/venra"}},
  };
  for (const Case& c : cases) {
    const auto command = parseCommand(c.text);
    ASSERT_TRUE(command) << c.text;
    EXPECT_EQ(command->args, c.args) << c.text;
  }
  // The last text fails only because of the blank after its closing bracket.
  for (const char* bad : {"", "[]", "CreateGroup(a)", "[CreateGroup(a)", "[(a)]", "[Add Item(a)]",
                          "[CreateGroup(a)] "}) {
    EXPECT_FALSE(parseCommand(bad)) << bad;
  }
}

}  // namespace
}  // namespace venra::groupsetup
