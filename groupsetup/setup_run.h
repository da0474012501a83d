#pragma once
// The whole run of the setup program once it knows it is the only copy.

#include <optional>
#include <string_view>

#include "groupsetup/menu_files.h"
#include "groupsetup/setup_client.h"

namespace venra::groupsetup {

struct SetupRun {
  std::string_view commandLine;     // the group name
  std::string_view moduleFileName;  // the setup program's own file
  bool plenor = false;              // plenorExists()
  // Where the desktop menu lives; without a usable place no program manager answers.
  std::optional<MenuLocations> menu;
};

// Works out the commands, talks to the desktop's program manager and shows the completion
// message. Returns the exit code, 0.
int runGroupSetup(const SetupRun& run, const ShowMessage& show);

}  // namespace venra::groupsetup
