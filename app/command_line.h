#pragma once
// The address book's command line: `venra` works in the folder it is started in (the database
// and its files are there); `venra --data-folder` in its data folder, which the menu entry uses;
// `venra --help` says so. No Qt here.

#include <filesystem>
#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace venra::app {

inline constexpr std::string_view kDataFolderOption = "--data-folder";
inline constexpr std::string_view kHelpOption = "--help";
// UTF-8: the command line speaks to a terminal.
inline constexpr const char* kUsageText =
    "Aufruf: venra [--data-folder]\n"
    "Das Adressbuch Venra. Die Adressdatenbank und ihre Dateien liegen im Ordner, in dem es\n"
    "gestartet wird.\n"
    "  --data-folder  im Datenordner arbeiten: $XDG_DATA_HOME/venra (sonst\n"
    "                 ~/.local/share/venra), beim ersten Start angelegt\n"
    "  --help         diese Hilfe\n";

// Windows-1252, for the message box when the data folder cannot be made or entered.
inline constexpr const char* kNoDataFolderText =
    "Der Datenordner des Adressbuchs kann nicht angelegt oder ge\xf6" "ffnet werden:";

struct CommandLine {
  bool dataFolder = false;
  bool help = false;
  std::string unknown;  // the first argument not understood ("" when none)
};

// The arguments after the program's name.
CommandLine parseCommandLine(std::span<const char* const> arguments);

// The data folder: $XDG_DATA_HOME/venra, or $HOME/.local/share/venra when XDG_DATA_HOME is unset,
// empty or not absolute; nothing without an absolute home either.
std::optional<std::filesystem::path> dataFolderPath(const char* xdgDataHome, const char* home);

// Makes the data folder (what it creates, for the user alone) and changes into it; false with
// the reason (UTF-8) when that fails.
bool enterDataFolder(const std::filesystem::path& folder, std::string& error);

}  // namespace venra::app
