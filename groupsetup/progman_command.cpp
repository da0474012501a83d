/*
 * Takes one command text apart: parseCommand checks brackets and name, then lets the name decide
 * which comma splits the arguments, and passes unknown names on with their arguments in one piece.
 */
#include "groupsetup/progman_command.h"

#include <algorithm>

#include "groupsetup/ascii.h"

namespace venra::groupsetup {
namespace {

bool isNameChar(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }

std::vector<std::string> splitAt(std::string_view args, std::size_t comma) {
  if (comma == std::string_view::npos) return {std::string(args)};
  return {std::string(args.substr(0, comma)), std::string(args.substr(comma + 1))};
}

std::size_t groupSplit(std::string_view args) {
  for (std::size_t at = args.find(','); at != std::string_view::npos; at = args.find(',', at + 1)) {
    const std::string_view before = args.substr(0, at);
    // For "Meine, Adressen,Meine, Adresse" the comma at 5 fails, since " Adressen,..." does not
    // start "Meine"; the one at 15 fits, as "Meine, Adresse" starts "Meine, Adressen".
    if (before.starts_with(args.substr(at + 1))) return at;
  }
  return args.find(',');
}

}  // namespace

bool sameCommand(std::string_view name, std::string_view expected) {
  return equalsIgnoringCase(name, expected);
}

std::optional<ProgmanCommand> parseCommand(std::string_view text) {
  if (text.size() < 4 || text.front() != '[' || !text.ends_with(")]")) return std::nullopt;
  const std::size_t open = text.find('(');
  if (open == 1) return std::nullopt;
  const std::string_view name = text.substr(1, open - 1);
  // Without a '(' the name runs to the end of the text, and its ")]" fails here.
  if (!std::all_of(name.begin(), name.end(), isNameChar)) return std::nullopt;
  const std::string_view args = text.substr(open + 1, text.size() - open - 3);
  ProgmanCommand command{std::string(name), {}};
  if (sameCommand(name, "CreateGroup")) {
    command.args = splitAt(args, groupSplit(args));
  } else if (sameCommand(name, "AddItem")) {
    command.args = splitAt(args, args.rfind(','));
  } else {
    command.args = {std::string(args)};
  }
  return command;
}

}  // namespace venra::groupsetup
