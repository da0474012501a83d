#pragma once
// What the setup program works out before it talks: the group name from the command line, its
// own folder, the product, and the five command texts.

#include <string>
#include <string_view>
#include <vector>

namespace venra::groupsetup {

// Room for the command line and for the group name, in bytes.
inline constexpr std::size_t kCommandLineRoom = 236;
inline constexpr std::size_t kGroupNameRoom = 78;

// At most `room` bytes of the text, never splitting a UTF-8 character; stops at a zero byte.
std::string cutText(std::string_view text, std::size_t room);
// The text less its last character (a whole UTF-8 character where the text is UTF-8).
std::string withoutLastCharacter(std::string_view text);

// The arguments after the program name joined by blanks: the whole command line.
std::string commandLineFrom(int argc, const char* const* argv);

// The folder of the program file, without the trailing '/' ("" for a file in the root).
std::string programDirectory(std::string_view moduleFileName);

// Whether "plenor" exists: in the current directory, else in a folder of `searchPath` (a
// PATH-style list).
bool plenorExists(std::string_view searchPath);

// The five commands in order: CreateGroup with the group name (the command line cut to the
// group name's room) and the name less its last character, then the program item and the three
// documents, all in `directory`.
std::vector<std::string> setupCommands(std::string_view commandLine, std::string_view directory,
                                       bool plenor);

}  // namespace venra::groupsetup
