#include "sync/sync_settings.h"

#include <array>
#include <cstdio>
#include <fstream>
#include <sstream>

#include "app/settings_block.h"
#include "platform/safe_file.h"

namespace venra::sync {

namespace {

constexpr std::size_t kMaxFileBytes = 64 * 1024;
constexpr std::size_t kMaxValue = 4096;

struct Key {
  const char* name;
  std::string SyncSettings::*value;
};
constexpr std::array<Key, 5> kKeys = {{
    {"address", &SyncSettings::address},
    {"user", &SyncSettings::user},
    {"lastRun", &SyncSettings::lastRun},
    {"lastResult", &SyncSettings::lastResult},
    {"matchcode", &SyncSettings::matchcode},
}};

// A line break inside a value would end its line and leave the rest as a line of its own, so each
// becomes a space.
std::string oneLine(const std::string& s) {
  std::string out;
  for (char c : s) out += (c == '\n' || c == '\r') ? ' ' : c;
  return out.substr(0, kMaxValue);
}

}  // namespace

std::string syncSettingsPathFor(const std::string& settingsPath) {
  return app::ownSettingsPathFor(settingsPath, "sync");
}

SyncSettings readSyncSettings(const std::string& path) {
  SyncSettings settings;
  std::ifstream in(path, std::ios::binary);
  if (!in) return settings;
  std::string text(kMaxFileBytes, '\0');
  in.read(text.data(), static_cast<std::streamsize>(text.size()));
  text.resize(static_cast<std::size_t>(in.gcount()));
  std::istringstream lines(text);
  for (std::string line; std::getline(lines, line);) {
    std::size_t eq = line.find('=');
    if (eq == std::string::npos) continue;
    for (const Key& key : kKeys) {
      if (line.compare(0, eq, key.name) == 0 && eq == std::string(key.name).size())
        settings.*key.value = line.substr(eq + 1, kMaxValue);
    }
  }
  return settings;
}

bool writeSyncSettings(const SyncSettings& settings, const std::string& path) {
  std::string text;
  for (const Key& key : kKeys) text += std::string(key.name) + '=' + oneLine(settings.*key.value) + '\n';
  return platform::replaceWholeFile(path, text);
}

std::string serverMatchcodeOf(const SyncSettings& settings) {
  return settings.matchcode.empty() ? std::string(kDefaultServerMatchcode) : settings.matchcode;
}

SyncOptions syncOptionsOf(const SyncSettings& settings, const exchange::FieldLabels& labels) {
  return SyncOptions(labels, serverMatchcodeOf(settings));
}

}  // namespace venra::sync
