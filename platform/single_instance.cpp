#include "platform/single_instance.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QLocalServer>
#include <QLocalSocket>
#include <QString>
#include <cstdlib>

namespace venra::platform {
namespace {

constexpr int kConnectMs = 500;
constexpr char kRaiseRequest[] = "raise\n";

// The per-user folder for the lock: the runtime directory, or a private folder in /tmp that
// must belong to us and be closed to others.
std::string runtimeDirectory(std::string_view name) {
  if (const char* runtime = std::getenv("XDG_RUNTIME_DIR"); runtime != nullptr && *runtime == '/') {
    return runtime;
  }
  std::string dir = "/tmp/" + std::string(name) + "-" + std::to_string(getuid());
  mkdir(dir.c_str(), 0700);
  struct stat info {};
  if (lstat(dir.c_str(), &info) != 0 || !S_ISDIR(info.st_mode) || info.st_uid != getuid() ||
      (info.st_mode & 077) != 0) {
    return {};
  }
  return dir;
}

}  // namespace

struct SingleInstance::Listener {
  QLocalServer server;
  std::function<void()> handler;
};

SingleInstance::SingleInstance(std::string_view name, std::string_view directory) {
  std::string dir = directory.empty() ? runtimeDirectory(name) : std::string(directory);
  if (dir.empty()) {
    first_ = true;  // no safe place for a lock: run rather than refuse to start
    return;
  }
  lockPath_ = dir + "/" + std::string(name) + ".lock";
  socketPath_ = dir + "/" + std::string(name) + ".socket";
  lockFd_ = open(lockPath_.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
  if (lockFd_ < 0) {
    first_ = true;
    return;
  }
  if (flock(lockFd_, LOCK_EX | LOCK_NB) != 0) {
    close(lockFd_);
    lockFd_ = -1;
    first_ = false;
    return;
  }
  first_ = true;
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
  socket.write(kRaiseRequest);
  const bool sent = socket.waitForBytesWritten(kConnectMs);
  socket.disconnectFromServer();
  return sent;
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
