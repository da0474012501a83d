/*
 * Opens the endpoint's window before converse, so that it is there when the initiate goes out.
 */
#include "groupsetup/setup_run.h"

#include <memory>

#include "groupsetup/progman_endpoint.h"
#include "groupsetup/setup_commands.h"

namespace venra::groupsetup {

int runGroupSetup(const SetupRun& run, const ShowMessage& show) {
  // Declared first to outlive progman, whose destructor still uses it.
  DdeSystem dde;
  std::unique_ptr<ProgmanEndpoint> progman;
  if (run.menu && prepareLocations(*run.menu)) {
    progman = std::make_unique<ProgmanEndpoint>(dde, *run.menu);
  }
  converse(dde, setupCommands(run.commandLine, programDirectory(run.moduleFileName), run.plenor),
           show);
  return 0;
}

}  // namespace venra::groupsetup
