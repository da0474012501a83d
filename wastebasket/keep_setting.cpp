#include "wastebasket/keep_setting.h"

#include <charconv>
#include <fstream>
#include <string_view>

#include "app/settings_block.h"
#include "platform/safe_file.h"
#include "wastebasket/wastebasket.h"

namespace venra::wastebasket {
namespace {

constexpr std::string_view kDaysName = "tage=";
constexpr std::size_t kLongestLine = 64;

}  // namespace

std::string keepSettingPathFor(const std::string& settingsPath) {
  return app::ownSettingsPathFor(settingsPath, "papierkorb");
}

std::optional<int> parseKeepDays(std::string_view text) {
  while (!text.empty() && text.front() == ' ') text.remove_prefix(1);
  while (!text.empty() && (text.back() == ' ' || text.back() == '\r')) text.remove_suffix(1);
  int days = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), days);
  if (error != std::errc() || end != text.data() + text.size()) return std::nullopt;
  if (days < kFewestKeepDays || days > kMostKeepDays) return std::nullopt;
  return days;
}

int readKeepDays(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::string text(kLongestLine, '\0');
  in.read(text.data(), static_cast<std::streamsize>(text.size()));
  text.resize(static_cast<std::size_t>(in.gcount()));
  std::string_view line(text);
  line = line.substr(0, line.find('\n'));
  if (!line.starts_with(kDaysName)) return kDefaultKeepDays;
  return parseKeepDays(line.substr(kDaysName.size())).value_or(kDefaultKeepDays);
}

bool writeKeepDays(const std::string& path, int days) {
  return platform::replaceWholeFile(path, std::string(kDaysName) + std::to_string(days) + '\n');
}

}  // namespace venra::wastebasket
