#pragma once
// The program manager's command language as far as the endpoint speaks it: one command per
// execute string, "[Name(arguments)]", arguments separated by commas and taken as they stand.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace venra::groupsetup {

struct ProgmanCommand {
  std::string name;               // as written; compare with sameCommand
  std::vector<std::string> args;  // one or two
};

// Names and paths may hold commas themselves, so the split follows what each command carries:
// CreateGroup(group[,group file]) splits at the first comma after which the rest is the start
// of what comes before (the group file is named after the group), else at the first comma;
// AddItem(command line[,item name]) splits at the last comma. Nothing when the text is not of
// the form "[Name(...)]".
std::optional<ProgmanCommand> parseCommand(std::string_view text);

bool sameCommand(std::string_view name, std::string_view expected);

}  // namespace venra::groupsetup
