#include "app/command_line.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <system_error>

#include "platform/xdg_folders.h"

namespace venra::app {

CommandLine parseCommandLine(std::span<const char* const> arguments) {
  CommandLine line;
  for (const char* argument : arguments) {
    const std::string_view a = argument != nullptr ? argument : "";
    if (a == kDataFolderOption) {
      line.dataFolder = true;
    } else if (a == kHelpOption) {
      line.help = true;
    } else if (line.unknown.empty()) {
      line.unknown = std::string(a.substr(0, 200));
    }
  }
  return line;
}

std::optional<std::filesystem::path> dataFolderPath(const char* xdgDataHome, const char* home) {
  std::optional<std::filesystem::path> data = platform::xdgFolder(xdgDataHome, home, ".local/share");
  if (data) *data /= "venra";
  return data;
}

bool enterDataFolder(const std::filesystem::path& folder, std::string& error) {
  // Folders made here are the user's alone: the address book holds personal data.
  const mode_t previous = ::umask(077);
  std::error_code made;
  std::filesystem::create_directories(folder, made);
  ::umask(previous);
  if (made) {
    error = folder.string() + ": " + made.message();
    return false;
  }
  if (::chdir(folder.c_str()) != 0) {
    error = folder.string() + ": " + std::strerror(errno);
    return false;
  }
  return true;
}

}  // namespace venra::app
