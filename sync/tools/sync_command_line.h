#pragma once
// What venra-sync's command line asks for, and the texts it prints about its own use.

#include <span>
#include <string>
#include <string_view>

namespace venra::sync {

enum class SyncToolMode { kRun, kHelp, kUsage };

struct SyncToolCommand {
  SyncToolMode mode = SyncToolMode::kUsage;
  std::string address;  // the server's address, for kRun
  std::string user;
};

// The arguments after the program's name.
SyncToolCommand parseSyncCommandLine(std::span<const std::string_view> arguments);

// --help's text (standard output, exit status 0).
extern const std::string_view kSyncHelpText;
// A command line that asks for nothing known (standard error, exit status 2).
extern const std::string_view kSyncUsageText;

}  // namespace venra::sync
