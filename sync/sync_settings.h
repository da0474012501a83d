#pragma once
// The synchronisation's settings, in a file of the program's own beside the settings block
// (`venra.sync` next to `venra.settings`): server address, user name, time and result of the
// last run, the matchcode of server contacts without categories, one "name=value" line each
// (UTF-8). Never the password.

#include <string>

#include "sync/contact_codec.h"

namespace venra::sync {

struct SyncSettings {
  std::string address;
  std::string user;
  std::string lastRun;     // local time of the last run, "dd.mm.yyyy hh:mm"
  std::string lastResult;  // its message
  std::string matchcode;   // for server contacts without categories; "" for the default
};

// The file beside the settings block file at settingsPath.
std::string syncSettingsPathFor(const std::string& settingsPath);
// Defaults (all empty) when the file is missing or unreadable; unknown lines are ignored.
SyncSettings readSyncSettings(const std::string& path);
bool writeSyncSettings(const SyncSettings& settings, const std::string& path);

// The matchcode that server contacts without categories get: the chosen one, else the default.
std::string serverMatchcodeOf(const SyncSettings& settings);
SyncOptions syncOptionsOf(const SyncSettings& settings, const exchange::FieldLabels& labels);

}  // namespace venra::sync
