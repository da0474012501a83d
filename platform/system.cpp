/*
 * Asks the system anew for the program path and the date on each call and returns an empty path or
 * a zeroed date on failure; the version is simply the default of its struct.
 */
#include "platform/system.h"

#include <unistd.h>

#include <ctime>
#include <string_view>

namespace venra::platform {

std::string moduleFileName() {
  std::string path(4096, '\0');
  const ssize_t n = readlink("/proc/self/exe", path.data(), path.size());
  // readlink cuts a long target without an error, so a completely filled buffer counts as unknown.
  if (n <= 0 || static_cast<std::size_t>(n) >= path.size()) return {};
  path.resize(static_cast<std::size_t>(n));
  // A program file replaced while it runs (a rebuild) is reported with this mark.
  constexpr std::string_view kDeleted = " (deleted)";
  if (path.size() > kDeleted.size() && path.ends_with(kDeleted))
    path.resize(path.size() - kDeleted.size());
  return path;
}

LocalDate localDate() {
  const std::time_t now = std::time(nullptr);
  std::tm local{};
  if (localtime_r(&now, &local) == nullptr) return {};
  // tm_mon counts from 0 and tm_year from 1900: 5 and 126 become June 2026.
  return {local.tm_mday, local.tm_mon + 1, local.tm_year + 1900};
}

SystemVersion systemVersion() { return {}; }

}  // namespace venra::platform
