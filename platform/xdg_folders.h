#pragma once
// The XDG base folders (data, config, cache): the variable's value when it is an absolute path,
// else the folder below the user's home; nothing without an absolute home either. No Qt here.

#include <filesystem>
#include <optional>
#include <string_view>

namespace venra::platform {

// value: the variable's value (may be null); belowHome: e.g. ".local/share", ".config", ".cache".
inline std::optional<std::filesystem::path> xdgFolder(const char* value, const char* home,
                                                      std::string_view belowHome) {
  if (value != nullptr && value[0] == '/') return std::filesystem::path(value);
  if (home != nullptr && home[0] == '/') return std::filesystem::path(home) / belowHome;
  return std::nullopt;
}

}  // namespace venra::platform
