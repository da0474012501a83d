#include "engine/tools/database_folder.h"

#include <unistd.h>

#include <cerrno>
#include <cstdio>

namespace venra::engine {
namespace {

// Why a folder cannot be entered, as the user reads it.
const char* folderRefusal(int error) {
  switch (error) {
    case ENOENT:
      return "Diesen Ordner gibt es nicht.";
    case ENOTDIR:
      return "Das ist kein Ordner.";
    case EACCES:
      return "Der Zugriff auf den Ordner ist nicht erlaubt.";
    default:
      return "Der Ordner lässt sich nicht öffnen.";
  }
}

}  // namespace

std::optional<std::string> enterDatabaseFolder(const std::string& path) {
  const size_t slash = path.rfind('/');
  if (slash == std::string::npos) return path;
  std::string base = path.substr(slash + 1);
  if (base.empty()) {
    std::fprintf(stderr, "%s: nennt einen Ordner, keine Datenbank\n", path.c_str());
    return std::nullopt;
  }
  const std::string folder = slash == 0 ? std::string("/") : path.substr(0, slash);
  if (::chdir(folder.c_str()) != 0) {
    std::fprintf(stderr, "%s: %s\n", folder.c_str(), folderRefusal(errno));
    return std::nullopt;
  }
  return base;
}

}  // namespace venra::engine
