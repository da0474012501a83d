#include "groupsetup/menu_files.h"

#include <unistd.h>

#include <cstdio>

#include "groupsetup/desktop_text.h"
#include "platform/safe_file.h"
#include "platform/xdg_folders.h"

namespace venra::groupsetup {
namespace {

namespace fs = std::filesystem;

// Both slugs at full length, the dash between them, ".desktop" and the temporary suffix come to
// 158 bytes, which leaves 97 for the prefix under the usual 255-byte limit for a file name.
constexpr std::size_t kSlugRoom = 78;
constexpr std::size_t kItemSlugRoom = 64;
constexpr std::string_view kGroupFallback = "group";
constexpr std::string_view kItemFallback = "item";

// Letting no '/' or '.' through keeps the menu prefix from the environment within the "menus"
// folder.
bool isPlainName(std::string_view s) {
  for (char c : s) {
    const bool ok = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
                    c == '-' || c == '_';
    if (!ok) return false;
  }
  return true;
}

std::string category(std::string_view slug) { return "X-Venra-" + std::string(slug); }

// The file name part after the last '/'.
std::string_view baseName(std::string_view path) { return path.substr(path.rfind('/') + 1); }

bool isProgram(std::string_view path) {
  const std::string_view name = baseName(path);
  // Only a dot inside the last name makes a document: "/opt/a.b/tool" and "/opt/.tool" are
  // programs, "/opt/help.txt" is not.
  const std::size_t dot = name.rfind('.');
  return dot == std::string_view::npos || dot == 0;
}

// Written beside the target and renamed over, so a reader never sees half a file.
bool replaceFile(const fs::path& target, std::string_view text) {
  return platform::replaceWholeFile(target.string(), text, 0644);
}

}  // namespace

std::optional<MenuLocations> menuLocations(const char* dataHome, const char* configHome,
                                           const char* home, const char* menuPrefix) {
  const std::optional<fs::path> data = platform::xdgFolder(dataHome, home, ".local/share");
  const std::optional<fs::path> config = platform::xdgFolder(configHome, home, ".config");
  if (!data || !config) return std::nullopt;
  const std::string prefix = menuPrefix != nullptr && isPlainName(menuPrefix) ? menuPrefix : "";
  return MenuLocations{*data / "applications", *data / "desktop-directories",
                       *config / "menus" / (prefix + "applications-merged")};
}

bool prepareLocations(const MenuLocations& where) {
  for (const fs::path& dir : {where.applications, where.directories, where.merged}) {
    // Existing folders are no error here, hence the separate test that files can be created in
    // them.
    std::error_code error;
    fs::create_directories(dir, error);
    if (error || ::access(dir.c_str(), W_OK | X_OK) != 0) return false;
  }
  return true;
}

std::string groupSlug(std::string_view groupName) {
  return slug(groupName, kSlugRoom, kGroupFallback);
}

std::string directoryEntryText(std::string_view groupName) {
  return "[Desktop Entry]\nType=Directory\nName=" + escapeValue(groupName) + "\nIcon=folder\n";
}

std::string mergeFileText(std::string_view slug) {
  // The slug enters the XML unescaped, so it must hold only the letters, digits and dashes that
  // groupSlug produces.
  const std::string name = std::string(kVendorPrefix) + std::string(slug);
  return "<!DOCTYPE Menu PUBLIC \"-//freedesktop//DTD Menu 1.0//EN\"\n"
         " \"http://www.freedesktop.org/standards/menu-spec/menu-1.0.dtd\">\n"
         "<Menu>\n"
         "  <Name>Applications</Name>\n"
         "  <Menu>\n"
         "    <Name>" +
         name +
         "</Name>\n"
         "    <Directory>" +
         name +
         ".directory</Directory>\n"
         "    <Include>\n"
         "      <Category>" +
         category(slug) +
         "</Category>\n"
         "    </Include>\n"
         "  </Menu>\n"
         "</Menu>\n";
}

std::optional<std::string> itemEntryText(std::string_view slug, std::string_view path,
                                         std::string_view itemName) {
  if (path.empty() || path.front() != '/') return std::nullopt;
  std::string text = "[Desktop Entry]\nType=Application\nName=" + escapeValue(itemName) + "\n";
  if (isProgram(path)) {
    // The executable's own name may not hold '=' in an Exec line.
    if (path.find('=') != std::string_view::npos) return std::nullopt;
    const std::size_t slash = path.rfind('/');
    // For a program directly under the root, such as "/tool", the part before the slash is empty,
    // so "/" is given.
    const std::string_view folder = slash == 0 ? std::string_view("/") : path.substr(0, slash);
    // Quoting comes before escaping, as a reader undoes the two in the opposite order.
    text += "Exec=" + escapeValue(quoteExecArgument(path)) + "\n";
    text += "Path=" + escapeValue(folder) + "\n";
    text += "Icon=application-x-executable\n";
  } else {
    // A path with '=' is accepted here, because the executable on this line is xdg-open and the
    // path just its argument.
    text += "Exec=xdg-open " + escapeValue(quoteExecArgument(path)) + "\n";
    text += "Icon=x-office-document\n";
  }
  text += "Terminal=false\nCategories=" + category(slug) + ";\n";
  return text;
}

bool writeGroup(const MenuLocations& where, std::string_view groupName) {
  const std::string slug = groupSlug(groupName);
  const std::string name = std::string(kVendorPrefix) + slug;
  // The menu file refers to the directory entry by name, so it is written second and only if the
  // first write succeeded.
  return replaceFile(where.directories / (name + ".directory"), directoryEntryText(groupName)) &&
         replaceFile(where.merged / (name + ".menu"), mergeFileText(slug));
}

bool writeItem(const MenuLocations& where, std::string_view slug, std::string_view path,
               std::string_view itemName) {
  const std::optional<std::string> text = itemEntryText(slug, path, itemName);
  if (!text) return false;
  // Item names with the same slug share one file within a group: "Help 1" and "help-1" both give
  // "help-1", and the later write replaces the earlier.
  const std::string file = std::string(kVendorPrefix) + std::string(slug) + "-" +
                           groupsetup::slug(itemName, kItemSlugRoom, kItemFallback) + ".desktop";
  return replaceFile(where.applications / file, *text);
}

}  // namespace venra::groupsetup
