#pragma once
// How many days the wastebasket keeps a deleted address, in a file of the program's own beside
// the settings block ("venra.papierkorb", one line "tage=N").

#include <optional>
#include <string>
#include <string_view>

namespace venra::wastebasket {

inline constexpr int kFewestKeepDays = 1;
inline constexpr int kMostKeepDays = 3650;

// The file beside the settings block file at settingsPath.
std::string keepSettingPathFor(const std::string& settingsPath);
// The days the file names; the default when it is missing, unreadable or out of range.
int readKeepDays(const std::string& path);
bool writeKeepDays(const std::string& path, int days);
// The days a text typed by the user names, when it is a whole number in range.
std::optional<int> parseKeepDays(std::string_view text);

}  // namespace venra::wastebasket
