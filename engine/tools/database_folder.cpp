#include "engine/tools/database_folder.h"

#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

namespace venra::engine {

std::optional<std::string> enterDatabaseFolder(const std::string& path) {
  const size_t slash = path.rfind('/');
  if (slash == std::string::npos) return path;
  std::string base = path.substr(slash + 1);
  if (base.empty()) {
    std::fprintf(stderr, "%s: names a folder, not a database\n", path.c_str());
    return std::nullopt;
  }
  const std::string folder = slash == 0 ? std::string("/") : path.substr(0, slash);
  if (::chdir(folder.c_str()) != 0) {
    std::fprintf(stderr, "%s: %s\n", folder.c_str(), std::strerror(errno));
    return std::nullopt;
  }
  return base;
}

}  // namespace venra::engine
