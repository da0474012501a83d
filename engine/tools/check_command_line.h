#pragma once
// What venra-check's command line asks for, and the texts it prints about its own use.

#include <span>
#include <string>
#include <string_view>

namespace venra::engine {

enum class CheckMode { kCheck, kDump, kRepair, kHelp, kUsage };

struct CheckCommand {
  CheckMode mode = CheckMode::kUsage;
  std::string database;  // the base name, possibly with a folder; empty for help and usage
};

// The arguments after the program's name.
CheckCommand parseCheckCommandLine(std::span<const std::string_view> arguments);

// --help's text (standard output, exit status 0).
extern const std::string_view kCheckHelpText;
// A command line that asks for nothing known (standard error, exit status 2).
extern const std::string_view kCheckUsageText;

}  // namespace venra::engine
