// venrainst: creates the address program's group in the desktop menu, then ends.
#include <QApplication>
#include <cstdlib>
#include <optional>

#include "groupsetup/platform_messages.h"
#include "groupsetup/setup_commands.h"
#include "groupsetup/setup_run.h"
#include "platform/single_instance.h"
#include "platform/system.h"
#include "platform/toolkit_language.h"

int main(int argc, char** argv) {
  using namespace venra::groupsetup;
  venra::platform::SingleInstance instance("venrainst");
  if (instance.anotherRuns()) return 0;

  const std::string commandLine = commandLineFrom(argc, argv);
  // The command line is the group name only, so Qt is given none of it.
  int qtArgc = 1;
  std::optional<QApplication> app;
  if (haveDisplay()) {
    app.emplace(qtArgc, argv);
    venra::platform::useGermanToolkitTexts();
  }

  const char* path = std::getenv("PATH");
  const std::string moduleFile = venra::platform::moduleFileName();
  SetupRun run{commandLine, moduleFile, plenorExists(path != nullptr ? path : ""),
               menuLocations(std::getenv("XDG_DATA_HOME"), std::getenv("XDG_CONFIG_HOME"),
                             std::getenv("HOME"), std::getenv("XDG_MENU_PREFIX"))};
  return runGroupSetup(run, platformMessageBoxes());
}
