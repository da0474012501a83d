// Arbitrary bytes as the command lines of venra-check and venra-sync (arguments separated by
// zero bytes), and as an engine message that the tools show in German.
#include <cstdint>
#include <cstdlib>
#include <string_view>
#include <vector>

#include "engine/tools/check_command_line.h"
#include "engine/user_message.h"
#include "sync/tools/sync_command_line.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view input(reinterpret_cast<const char*>(data), size);
  std::vector<std::string_view> arguments;
  for (std::string_view rest = input; !rest.empty();) {
    const std::size_t zero = rest.find('\0');
    arguments.push_back(rest.substr(0, zero));
    if (zero == std::string_view::npos) break;
    rest.remove_prefix(zero + 1);
  }
  using venra::engine::CheckMode;
  const venra::engine::CheckCommand check = venra::engine::parseCheckCommandLine(arguments);
  const bool names = check.mode == CheckMode::kCheck || check.mode == CheckMode::kDump ||
                     check.mode == CheckMode::kRepair;
  if (names == check.database.empty()) abort();
  const venra::sync::SyncToolCommand sync = venra::sync::parseSyncCommandLine(arguments);
  if ((sync.mode == venra::sync::SyncToolMode::kRun) == sync.address.empty()) abort();
  // A message always comes back as some German text.
  if (venra::engine::userMessage(input).empty()) abort();
  venra::engine::userReport(input);
  return 0;
}
