/*
 * Runs the whole setup against a menu home in a temporary folder and judges it by what it leaves
 * there and which boxes it shows. Most tests go through runInto, then list the files, read single
 * keys back with valueOf and execArguments, and let desktop-file-validate check the entries. One
 * test also has a menu resolver build the menu from the written files. Refusals are told by the
 * captions or number of boxes, since the run is expected to return 0 in those cases too.
 */
#include "groupsetup/menu_files.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <fstream>

#include "groupsetup/desktop_text.h"
#include "groupsetup/setup_run.h"
#include "groupsetup/setup_texts.h"
#include "groupsetup/tests/setup_test_support.h"

namespace venra::groupsetup {
namespace {

using test::MenuHome;
using test::readFile;
using Files = std::vector<std::string>;

// Runs the setup for `commandLine` as the program file `module` into the home's menu.
test::RecordingBoxes runInto(const MenuHome& home, std::string_view commandLine,
                             std::string_view module = "/opt/venra/venrainst",
                             bool plenor = false) {
  // The callback from show() keeps a pointer to this object, so it is used only during the run;
  // callers get the records to read.
  test::RecordingBoxes boxes;
  EXPECT_EQ(runGroupSetup({commandLine, module, plenor, home.where}, boxes.show()), 0);
  return boxes;
}

// Uses EXPECT rather than ASSERT, so one run reports each invalid file. The .directory files are
// checked along with the items. The output is searched for "error" as well, so a complaint fails
// the test even if the status is 0.
void expectAllValid(const MenuHome& home) {
  for (const std::string& file : home.files()) {
    if (file.ends_with(".menu")) continue;  // XML, not a desktop entry
    const test::CommandResult v = test::validate(home.dir.path() / file);
    EXPECT_EQ(v.status, 0) << file << "\n" << v.output;
    EXPECT_EQ(v.output.find("error"), std::string::npos) << file << "\n" << v.output;
  }
}

TEST(MenuFiles, LocationsFollowTheBaseDirectoryRules) {
  const auto both = menuLocations("/d", "/c", "/h", nullptr);
  ASSERT_TRUE(both);
  EXPECT_EQ(both->applications, "/d/applications");
  EXPECT_EQ(both->directories, "/d/desktop-directories");
  EXPECT_EQ(both->merged, "/c/menus/applications-merged");

  // A relative data folder and an empty config folder both count as unset, so each falls back to
  // its default below the home folder. The menu prefix goes directly before applications-merged.
  const auto fallback = menuLocations("relative", "", "/h", "xfce-");
  ASSERT_TRUE(fallback);
  EXPECT_EQ(fallback->applications, "/h/.local/share/applications");
  EXPECT_EQ(fallback->merged, "/h/.config/menus/xfce-applications-merged");

  // A prefix with a slash could lead out of the menus folder, so it is ignored. The missing home
  // folder does no harm here because both base folders are given.
  EXPECT_EQ(menuLocations("/d", "/c", nullptr, "../x/")->merged, "/c/menus/applications-merged");
  // Once either base folder is missing, an absolute home folder is needed; a null or relative one
  // gives no locations at all.
  EXPECT_FALSE(menuLocations(nullptr, "/c", nullptr, nullptr));
  EXPECT_FALSE(menuLocations("/d", nullptr, "relative", nullptr));
}

TEST(MenuFiles, AdressenMakesASubmenuWithFourItems) {
  MenuHome home;
  const test::RecordingBoxes boxes = runInto(home, "Adressen");
  EXPECT_EQ(boxes.captions(), Files{std::string(kDoneCaption)});
  // The list is exact and sorted by files(), so a leftover temporary file would fail the test too.
  EXPECT_EQ(home.files(), (Files{"config/menus/applications-merged/venra-adressen.menu",
                                 "data/applications/venra-adressen-bestellung.desktop",
                                 "data/applications/venra-adressen-information-bandixo.desktop",
                                 "data/applications/venra-adressen-information-kalvaro.desktop",
                                 "data/applications/venra-adressen-venra.desktop",
                                 "data/desktop-directories/venra-adressen.directory"}));
  EXPECT_EQ(readFile(home.where.directories / "venra-adressen.directory"),
            "[Desktop Entry]\nType=Directory\nName=Adressen\nIcon=folder\n");
  EXPECT_EQ(readFile(home.where.applications / "venra-adressen-venra.desktop"),
            "[Desktop Entry]\nType=Application\nName=Venra\nExec=/opt/venra/venra\n"
            "Path=/opt/venra\nIcon=application-x-executable\nTerminal=false\n"
            "Categories=X-Venra-adressen;\n");
  EXPECT_EQ(readFile(home.where.applications / "venra-adressen-information-kalvaro.desktop"),
            "[Desktop Entry]\nType=Application\nName=Information Kalvaro\n"
            "Exec=xdg-open /opt/venra/form1.wri\nIcon=x-office-document\nTerminal=false\n"
            "Categories=X-Venra-adressen;\n");
  // The three kinds of file must agree: the menu file picks its items by the category that each
  // .desktop file carries, and takes its title from the .directory file it names.
  const std::string menu = readFile(home.where.merged / "venra-adressen.menu");
  EXPECT_NE(menu.find("<Name>venra-adressen</Name>"), std::string::npos);
  EXPECT_NE(menu.find("<Directory>venra-adressen.directory</Directory>"), std::string::npos);
  EXPECT_NE(menu.find("<Category>X-Venra-adressen</Category>"), std::string::npos);
  struct stat st {};
  // ASSERT, because st holds no file mode to compare if stat fails. The mask 0777 then drops the
  // file type bits and keeps the permissions.
  ASSERT_EQ(::stat((home.where.applications / "venra-adressen-venra.desktop").c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0644u);
  expectAllValid(home);

  // A second run replaces the same files.
  runInto(home, "Adressen");
  EXPECT_EQ(home.files().size(), 6u);
}

// A desktop's menu, built by a menu implementation from a minimal system menu that merges the
// user's files, shows the group as a submenu of its own holding the four items.
TEST(MenuFiles, TheDesktopMenuFindsTheGroupAndItsItems) {
  MenuHome home;
  runInto(home, "Meine \"Adressen\"");
  const test::fs::path system = home.dir.path() / "system";
  test::fs::create_directories(system / "menus");
  std::ofstream(system / "menus" / "applications.menu")
      << "<!DOCTYPE Menu PUBLIC \"-//freedesktop//DTD Menu 1.0//EN\"\n"
         " \"http://www.freedesktop.org/standards/menu-spec/menu-1.0.dtd\">\n"
         "<Menu><Name>Applications</Name><DefaultAppDirs/><DefaultDirectoryDirs/>"
         "<DefaultMergeDirs/><Menu><Name>Other</Name><OnlyUnallocated/>"
         "<Include><All/></Include></Menu></Menu>\n";
  // env -i keeps the tester's own menu settings out, and XDG_DATA_DIRS names a folder that is not
  // created, so only the group's items can show up. Python is given by its full path because PATH
  // is cleared as well.
  const std::string command = "env -i XDG_CONFIG_DIRS='" + system.string() + "' XDG_DATA_DIRS='" +
                              (home.dir.path() / "none").string() + "' XDG_CONFIG_HOME='" +
                              home.config.string() + "' XDG_DATA_HOME='" + home.data.string() +
                              "' /usr/bin/python3 " GROUPSETUP_TEST_DIR
                              "/resolve_menu.py applications.menu";
  const test::CommandResult menu = test::run(command);
  ASSERT_EQ(menu.status, 0) << menu.output;
  // Each output line holds submenu title, file name, item name and Exec value, separated by tabs.
  // The quotes survive in the title but not in the file name, which is built from the slug
  // meine-adressen.
  const std::string group = "Meine \"Adressen\"\tvenra-meine-adressen-";
  EXPECT_EQ(
      menu.output,
      group + "bestellung.desktop\tBestellung\txdg-open /opt/venra/form3.wri\n" + group +
          "information-bandixo.desktop\tInformation Bandixo\txdg-open /opt/venra/form2.wri\n" +
          group +
          "information-kalvaro.desktop\tInformation Kalvaro\txdg-open /opt/venra/form1.wri\n" +
          group + "venra.desktop\tVenra\t/opt/venra/venra\n");
}

TEST(MenuFiles, PlenorAndRootFolder) {
  MenuHome plenorHome;
  runInto(plenorHome, "Adressen", "/opt/venra/venrainst", true);
  const std::string plenor =
      readFile(plenorHome.where.applications / "venra-adressen-plenor.desktop");
  EXPECT_EQ(test::valueOf(plenor, "Name"), "Plenor");
  EXPECT_EQ(test::valueOf(plenor, "Exec"), "/opt/venra/plenor");
  // Plenor takes the place of the Venra item; it is not added as a fifth one.
  EXPECT_FALSE(
      std::filesystem::exists(plenorHome.where.applications / "venra-adressen-venra.desktop"));

  MenuHome rootHome;
  // The program directory of /venrainst is the empty string, so item paths are formed as "" +
  // "/venra", while Path has to be written as "/" instead of staying empty.
  runInto(rootHome, "Adressen", "/venrainst");
  const std::string venra = readFile(rootHome.where.applications / "venra-adressen-venra.desktop");
  EXPECT_EQ(test::valueOf(venra, "Exec"), "/venra");
  EXPECT_EQ(test::valueOf(venra, "Path"), "/");
  EXPECT_EQ(
      test::valueOf(readFile(rootHome.where.applications / "venra-adressen-bestellung.desktop"),
                    "Exec"),
      "xdg-open /form3.wri");
  expectAllValid(plenorHome);
  expectAllValid(rootHome);
}

TEST(MenuFiles, EmptyGroupNameIsRefusedAndNothingIsWritten) {
  MenuHome home;
  const test::RecordingBoxes boxes = runInto(home, "");
  // The completion message first; each refused command's box comes while it is open.
  Files expected{std::string(kDoneCaption)};
  // One refusal for CreateGroup and one for each of the four AddItem commands, which have no group
  // to go into.
  expected.insert(expected.end(), 5, std::string(kRefusedCaption));
  EXPECT_EQ(boxes.captions(), expected);
  EXPECT_TRUE(home.files().empty());
}

// Names and folders from outside change neither what an item runs nor where a file goes.
TEST(MenuFiles, HostileNamesAndFoldersStayData) {
  struct Case {
    std::string group;
    std::string folder;
    std::string slug;
  };
  // Each case pairs a name and a folder that hold characters with a meaning to a shell, an Exec
  // line, a desktop file or a path. The last one mixes encodings: the name is Windows-1252 and
  // gets converted, the folder is UTF-8 and keeps its bytes.
  const Case cases[] = {
      {"Meine Adressen", "/opt/my venra", "meine-adressen"},
      {"Max \"M\" M\xC3\xBCller's", "/opt/\"q\"'s", "max-m-m-ller-s"},
      {"$HOME `id` $(rm -rf ~)", "/opt/$HOME/`id`", "home-id-rm-rf"},
      {"100% %f %u", "/opt/100%/%f", "100-f-u"},
      {"a;b;c", "/opt/a;b|c&d", "a-b-c"},
      {"Zeile\nZwei\tTab", "/opt/new\nline", "zeile-zwei-tab"},
      {"../../../etc/x", "/opt/../venra", "etc-x"},
      {"  blanks  ", "/opt/back\\slash", "blanks"},
      {"Adre\xDF"
       "e",
       "/opt/Gr\xC3\xBC\xC3\x9F"
       "e",
       "adre-e"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.group);
    // A fresh home for each case, so that the exact file list below holds no files of an earlier
    // one.
    MenuHome home;
    const test::RecordingBoxes boxes = runInto(home, c.group, c.folder + "/venrainst");
    EXPECT_EQ(boxes.shown.size(), 1u);  // only the completion message
    const std::string prefix = "venra-" + c.slug;
    EXPECT_EQ(home.files(), (Files{"config/menus/applications-merged/" + prefix + ".menu",
                                   "data/applications/" + prefix + "-bestellung.desktop",
                                   "data/applications/" + prefix + "-information-bandixo.desktop",
                                   "data/applications/" + prefix + "-information-kalvaro.desktop",
                                   "data/applications/" + prefix + "-venra.desktop",
                                   "data/desktop-directories/" + prefix + ".directory"}));
    // The result may be dereferenced because every group in the table can be converted; a refused
    // text would leave nothing to read.
    const std::string name = *toDesktopText(c.group);
    EXPECT_EQ(test::valueOf(readFile(home.where.directories / (prefix + ".directory")), "Name"),
              name);
    const std::string folder = *toDesktopText(c.folder);
    const std::string venra = readFile(home.where.applications / (prefix + "-venra.desktop"));
    // The decoded arguments are compared, not the raw line: a blank or quote in the folder that
    // was not quoted would split or change the single expected argument.
    EXPECT_EQ(test::execArguments(test::valueOf(venra, "Exec")),
              (std::vector<std::string>{folder + "/venra"}));
    // Path has string escapes but no Exec quoting, so valueOf alone must give the folder back,
    // with the percent signs of "/opt/100%/%f" not doubled.
    EXPECT_EQ(test::valueOf(venra, "Path"), folder);
    const std::string form = readFile(home.where.applications / (prefix + "-bestellung.desktop"));
    EXPECT_EQ(test::execArguments(test::valueOf(form, "Exec")),
              (std::vector<std::string>{"xdg-open", folder + "/form3.wri"}));
    expectAllValid(home);
  }
}

TEST(MenuFiles, ItemsThatCannotBeWrittenAreRefused) {
  MenuHome home;
  // A control character in the folder, and a program path with '=': the group is made, each
  // item that cannot be written is refused on its own.
  test::RecordingBoxes boxes = runInto(home, "Adressen",
                                       "/opt/a\x01"
                                       "b/venrainst");
  // Five boxes are the completion message and four refused items; the two files are the group's
  // .menu and .directory.
  EXPECT_EQ(boxes.shown.size(), 5u);
  EXPECT_EQ(home.files().size(), 2u);

  // A folder whose name is not UTF-8: a desktop file cannot name its bytes, and reading them
  // as another code page would name a file that is not there. Each item is refused.
  MenuHome latin1;
  boxes = runInto(latin1, "Adressen",
                  "/opt/Gr\xFC\xDF"
                  "e/venrainst");
  EXPECT_EQ(boxes.shown.size(), 5u);
  EXPECT_EQ(latin1.files().size(), 2u);

  MenuHome equals;
  boxes = runInto(equals, "Adressen", "/opt/a=b/venrainst");
  // Only the Venra item is refused, as its path is the program of the Exec line. In the other
  // three items xdg-open is the program and the path merely an argument, where '=' is allowed.
  // That leaves five of the usual six files.
  EXPECT_EQ(boxes.captions(), (Files{std::string(kDoneCaption), std::string(kRefusedCaption)}));
  EXPECT_EQ(equals.files().size(), 5u);
  expectAllValid(equals);
}

TEST(MenuFiles, NoUsableMenuIsNoProgramManager) {
  MenuHome home;
  // The stream is a temporary and is closed at the end of the statement, so the file is in place
  // before the run. No folder can be created below it.
  std::ofstream(home.data) << "a file where the data folder should be";
  const test::RecordingBoxes boxes = runInto(home, "Adressen");
  // No refusal box appears, unlike with an empty group name: the commands have nobody to answer
  // them.
  EXPECT_EQ(boxes.captions(), Files{std::string(kDoneCaption)});
  // The config folder could have been written, yet it holds no file either, so no half-made group
  // is left.
  EXPECT_EQ(home.files(), Files{"data"});
}

}  // namespace
}  // namespace venra::groupsetup
