/*
 * Turns the program's arguments, its own path and the product choice into the command texts.
 * commandLineFrom joins and cuts the arguments; setupCommands cuts the result again to the group
 * name's room and fills the formats, with the folder that programDirectory gives. Lengths count
 * bytes, but both cutting functions keep a UTF-8 character whole where they find one.
 */
#include "groupsetup/setup_commands.h"

#include <unistd.h>

#include <cstdint>

#include "groupsetup/setup_texts.h"

namespace venra::groupsetup {
namespace {

bool isContinuation(char c) { return (static_cast<std::uint8_t>(c) & 0xC0) == 0x80; }

// Fills each "%s" of the format with the next argument, as the formats above are written.
std::string format(std::string_view fmt, std::string_view first, std::string_view second) {
  std::string out;
  const std::string_view args[] = {first, second};
  std::size_t next = 0;
  for (std::size_t i = 0; i < fmt.size(); ++i) {
    // Only the format is scanned, so a "%s" inside a group name is copied as it stands.
    if (fmt.substr(i, 2) == "%s" && next < 2) {
      out += args[next++];
      ++i;
    } else {
      out += fmt[i];
    }
  }
  return out;
}

}  // namespace

std::string cutText(std::string_view text, std::size_t room) {
  text = text.substr(0, text.find('\0'));
  if (text.size() <= room) return std::string(text);
  std::size_t end = room;
  // Back off over a character that would be split; a run of 4 or more continuation bytes is not
  // UTF-8 and is cut where it stands.
  std::size_t back = end;
  while (back > 0 && end - back < 4 && isContinuation(text[back])) --back;
  // With "a\xC3\xA9" and room 2, text[2] is a continuation byte, back stops at the lead byte at 1,
  // and "a" is left.
  if (end - back < 4 && back < end && static_cast<std::uint8_t>(text[back]) >= 0xC0) end = back;
  return std::string(text.substr(0, end));
}

std::string withoutLastCharacter(std::string_view text) {
  if (text.empty()) return {};
  std::size_t end = text.size() - 1;
  std::size_t start = end;
  while (start > 0 && end - start < 3 && isContinuation(text[start])) --start;
  const auto lead = static_cast<std::uint8_t>(text[start]);
  const std::size_t length = lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : lead >= 0xC0 ? 2 : 1;
  // The lead byte must announce exactly the number of bytes found; otherwise just one byte goes,
  // as for a lone \xFC.
  if (start < end && length == end - start + 1) end = start;
  return std::string(text.substr(0, end));
}

std::string commandLineFrom(int argc, const char* const* argv) {
  std::string line;
  // Stops joining once over the room, as cutText drops the rest anyway.
  for (int i = 1; i < argc && line.size() <= kCommandLineRoom; ++i) {
    if (i > 1) line += ' ';
    line += argv[i];
  }
  return cutText(line, kCommandLineRoom);
}

std::string programDirectory(std::string_view moduleFileName) {
  const std::size_t slash = moduleFileName.rfind('/');
  return slash == std::string_view::npos ? std::string()
                                         : std::string(moduleFileName.substr(0, slash));
}

bool plenorExists(std::string_view searchPath) {
  const std::string name(kPlenorFile);
  if (::access(name.c_str(), F_OK) == 0) return true;
  while (!searchPath.empty()) {
    const std::size_t colon = searchPath.find(':');
    const std::string_view dir = searchPath.substr(0, colon);
    if (!dir.empty() && ::access((std::string(dir) + "/" + name).c_str(), F_OK) == 0) return true;
    // Without this, npos + 1 would wrap to 0 in the next step, remove nothing and loop for ever.
    if (colon == std::string_view::npos) break;
    searchPath.remove_prefix(colon + 1);
  }
  return false;
}

std::vector<std::string> setupCommands(std::string_view commandLine, std::string_view directory,
                                       bool plenor) {
  const std::string group = cutText(commandLine, kGroupNameRoom);
  const std::string dir(directory);
  std::vector<std::string> commands;
  // The second name being the start of the first is what lets parseCommand find the right comma in
  // names with commas.
  commands.push_back(format(kCreateGroupFormat, group, withoutLastCharacter(group)));
  // For a program in the root, dir is empty, which gives "/venra".
  commands.push_back(format(kAddItemFormat,
                            dir + "/" + std::string(plenor ? kPlenorFile : kVenraFile),
                            plenor ? kPlenorItem : kVenraItem));
  for (const DocumentItem& item : kDocumentItems) {
    commands.push_back(format(kAddItemFormat, dir + "/" + std::string(item.file), item.name));
  }
  return commands;
}

}  // namespace venra::groupsetup
