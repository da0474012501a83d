#include "wastebasket/picture_move.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <system_error>

#include "platform/safe_file.h"

namespace venra::wastebasket {
namespace {

// Makes the names in the working folder durable.
void syncFolder() { platform::syncFolderOf("."); }

bool syncFile(const std::string& name) {
  const int fd = ::open(name.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
  if (fd < 0) return false;
  const bool synced = ::fsync(fd) == 0;
  ::close(fd);
  return synced;
}

}  // namespace

bool fileExists(const std::string& name) {
  struct stat info {};
  return ::lstat(name.c_str(), &info) == 0 && S_ISREG(info.st_mode);
}

bool copyPictureFile(const std::string& from, const std::string& to) {
  if (!fileExists(from)) return false;
  ::unlink(to.c_str());
  std::error_code error;
  if (!std::filesystem::copy_file(from, to, std::filesystem::copy_options::overwrite_existing,
                                  error) ||
      !syncFile(to)) {
    ::unlink(to.c_str());
    return false;
  }
  syncFolder();
  return true;
}

bool addPictureName(const std::string& from, const std::string& to) {
  if (!fileExists(from)) return false;
  ::unlink(to.c_str());
  if (::link(from.c_str(), to.c_str()) != 0) return copyPictureFile(from, to);
  syncFolder();
  return true;
}

bool movePicture(const std::string& from, const std::string& to) {
  if (std::rename(from.c_str(), to.c_str()) != 0) return false;
  syncFolder();
  return true;
}

void removePictureName(const std::string& name) {
  if (::unlink(name.c_str()) == 0) syncFolder();
}

}  // namespace venra::wastebasket
