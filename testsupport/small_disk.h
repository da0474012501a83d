#pragma once
// A small file system of a test's own: a tmpfs mounted over the working directory in a mount
// namespace of this process alone (as root, or in a user namespace where the system allows
// one), so that a test can fill the disk without touching the machine's.

#include <sched.h>
#include <sys/mount.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <fstream>
#include <string>

namespace venra::test {

// Without the right to mount: a user namespace of this process in which it may (this user as
// its root).
inline bool enterUserNamespace() {
  uid_t uid = ::getuid();
  gid_t gid = ::getgid();
  if (::unshare(CLONE_NEWUSER | CLONE_NEWNS) != 0) return false;
  auto put = [](const char* file, const std::string& text) {
    std::ofstream out(file);
    out << text;
    out.close();
    return !out.fail();
  };
  return put("/proc/self/setgroups", "deny") &&
         put("/proc/self/uid_map", "0 " + std::to_string(uid) + " 1\n") &&
         put("/proc/self/gid_map", "0 " + std::to_string(gid) + " 1\n");
}

// Mounts a tmpfs of `size` (as the mount option gives it, "384k") over the working directory;
// false with the reason (the test then skips) where mounting is not allowed. The caller then
// enters the working directory again to be on the new file system.
inline bool mountSmallDisk(const char* size, std::string& why) {
  if (::unshare(CLONE_NEWNS) != 0 && !enterUserNamespace()) {
    why = std::string("no mount namespace: ") + std::strerror(errno);
    return false;
  }
  const std::string options = std::string("size=") + size;
  if (::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0 ||
      ::mount("venra-test", ".", "tmpfs", MS_NOSUID | MS_NODEV, options.c_str()) != 0) {
    why = std::string("cannot mount a tmpfs: ") + std::strerror(errno);
    return false;
  }
  return true;
}

}  // namespace venra::test
