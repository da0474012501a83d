#include "platform/single_instance.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QLocalServer>
#include <QLocalSocket>
#include <QString>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <vector>

#include "platform/xdg_folders.h"

namespace venra::platform {
namespace {

constexpr int kConnectMs = 500;
constexpr char kRaiseRequest[] = "raise\n";

// A folder for the lock that only we can enter: ours, a folder (not a link to one), closed to
// group and others. Made (mode 0700) when `create` and it is missing.
bool isPrivateFolder(const std::string& dir, bool create) {
  if (create) mkdir(dir.c_str(), 0700);
  struct stat info {};
  return lstat(dir.c_str(), &info) == 0 && S_ISDIR(info.st_mode) && info.st_uid == geteuid() &&
         (info.st_mode & 077) == 0;
}

std::string environmentPath(const char* variable) {
  const char* value = std::getenv(variable);
  return value != nullptr && value[0] == '/' ? value : "";
}

// Where the lock may live, in the order every copy tries them: the user's runtime directory,
// then a folder of ours in the temporary folder, then one in the user's cache folder. A folder
// that someone else made or can enter is passed over, so the lock is never taken where another
// user could hold it or take it away.
std::vector<std::string> lockFolders(std::string_view name) {
  std::vector<std::string> folders;
  if (std::string runtime = environmentPath("XDG_RUNTIME_DIR"); !runtime.empty()) {
    if (isPrivateFolder(runtime, false)) folders.push_back(runtime);
  }
  std::string tmp = environmentPath("TMPDIR");
  if (tmp.empty()) tmp = "/tmp";
  const std::string perUser = std::string(name) + "-" + std::to_string(geteuid());
  if (isPrivateFolder(tmp + "/" + perUser, true)) folders.push_back(tmp + "/" + perUser);
  const std::optional<std::filesystem::path> cacheFolder =
      xdgFolder(std::getenv("XDG_CACHE_HOME"), std::getenv("HOME"), ".cache");
  const std::string cache = cacheFolder ? cacheFolder->string() : "";
  if (!cache.empty()) {
    mkdir(cache.c_str(), 0700);
    const std::string folder = cache + "/" + perUser;
    if (isPrivateFolder(folder, true)) folders.push_back(folder);
  }
  return folders;
}

// The lock file in the folder: a regular file of ours, never reached through a link.
int openLockFile(const std::string& path) {
  const int fd = open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK, 0600);
  if (fd < 0) return -1;
  struct stat info {};
  if (fstat(fd, &info) != 0 || !S_ISREG(info.st_mode) || info.st_uid != geteuid()) {
    close(fd);
    return -1;
  }
  return fd;
}

}  // namespace

struct SingleInstance::Listener {
  QLocalServer server;
  std::function<void()> handler;
};

SingleInstance::SingleInstance(std::string_view name, std::string_view directory) {
  const std::vector<std::string> folders =
      directory.empty() ? lockFolders(name) : std::vector<std::string>{std::string(directory)};
  for (const std::string& dir : folders) {
    if (!isPrivateFolder(dir, false)) continue;
    const std::string lockPath = dir + "/" + std::string(name) + ".lock";
    const int fd = openLockFile(lockPath);
    if (fd < 0) continue;  // no lock file of ours can be had here: the next place
    lockPath_ = lockPath;
    socketPath_ = dir + "/" + std::string(name) + ".socket";
    if (flock(fd, LOCK_EX | LOCK_NB) != 0) {
      close(fd);
      first_ = false;  // the first copy holds it
      return;
    }
    lockFd_ = fd;
    first_ = true;
    return;
  }
  // Nowhere to hold a lock: this copy does not run, rather than run unguarded.
  noSafePlace_ = true;
  first_ = false;
}

SingleInstance::~SingleInstance() {
  if (listener_) listener_->server.close();
  listener_.reset();
  if (lockFd_ >= 0) close(lockFd_);  // releases the lock
}

bool SingleInstance::askFirstToRaise() {
  if (first_ || socketPath_.empty()) return false;
  QLocalSocket socket;
  socket.connectToServer(QString::fromStdString(socketPath_));
  if (!socket.waitForConnected(kConnectMs)) return false;
  // The first copy answers the connection itself and closes it without reading, possibly before
  // these bytes are written: the request has been heard once the connection stands.
  socket.write(kRaiseRequest);
  socket.waitForBytesWritten(kConnectMs);
  socket.disconnectFromServer();
  return true;
}

void SingleInstance::onRaiseRequest(std::function<void()> handler) {
  if (!first_ || socketPath_.empty()) return;
  if (listener_) {
    listener_->handler = std::move(handler);
    return;
  }
  listener_ = std::make_unique<Listener>();
  listener_->handler = std::move(handler);
  const QString socket = QString::fromStdString(socketPath_);
  QLocalServer::removeServer(socket);  // left by a copy that ended without cleaning up
  listener_->server.setSocketOptions(QLocalServer::UserAccessOption);
  if (!listener_->server.listen(socket)) return;
  Listener* listener = listener_.get();
  QObject::connect(&listener->server, &QLocalServer::newConnection, &listener->server, [listener] {
    while (QLocalSocket* peer = listener->server.nextPendingConnection()) {
      QObject::connect(peer, &QLocalSocket::disconnected, peer, &QObject::deleteLater);
      if (listener->handler) listener->handler();
      peer->disconnectFromServer();
    }
  });
}

}  // namespace venra::platform
