#pragma once
// The desktop menu side of the program manager: a group is a submenu (a directory entry and a
// merge file that includes the group's category), an item is a desktop entry in that category.
// Every file name carries the vendor prefix and is built from slugs only.

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace venra::groupsetup {

inline constexpr std::string_view kVendorPrefix = "venra-";

struct MenuLocations {
  std::filesystem::path applications;  // $XDG_DATA_HOME/applications
  std::filesystem::path directories;   // $XDG_DATA_HOME/desktop-directories
  std::filesystem::path merged;        // $XDG_CONFIG_HOME/menus/<prefix>applications-merged
};

// The places from the environment's values (null when unset): relative or empty XDG values are
// ignored in favour of the defaults below HOME; XDG_MENU_PREFIX counts only when it is a plain
// name. Nothing when no place is known.
std::optional<MenuLocations> menuLocations(const char* dataHome, const char* configHome,
                                           const char* home, const char* menuPrefix);
// Creates the folders; false when one cannot be made or is not writable.
bool prepareLocations(const MenuLocations& where);

// A group's slug (file names, category) from its name, as UTF-8 text.
std::string groupSlug(std::string_view groupName);

// The file texts. Names and paths are UTF-8 without control characters but tab, LF and CR.
std::string directoryEntryText(std::string_view groupName);
std::string mergeFileText(std::string_view slug);
// A program runs in its own folder; any other file opens in the desktop's default application.
// Nothing when the path cannot be written as a command (not absolute, or a program path with
// '=').
std::optional<std::string> itemEntryText(std::string_view slug, std::string_view path,
                                         std::string_view itemName);

// Writes the group's directory entry and merge file, each replaced whole; false on failure.
bool writeGroup(const MenuLocations& where, std::string_view groupName);
// Writes the item's desktop entry into the group; false when it cannot be written.
bool writeItem(const MenuLocations& where, std::string_view slug, std::string_view path,
               std::string_view itemName);

}  // namespace venra::groupsetup
