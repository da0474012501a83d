#include "platform/message_loop.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QMetaObject>
#include <optional>
#include <utility>

namespace venra::platform {

namespace {

// The program's loop is a QEventLoop of its own, not QCoreApplication::exec: the latter's exit
// leaves the thread marked as quitting, so that every later modal dialog of the same process
// (the next test, say) would return at once.
QEventLoop* runningLoop = nullptr;
// The quit asked for and not yet taken: several requests make one quit, and a request made
// while no program loop runs ends the next loop at once.
std::optional<int> pendingQuit;

}  // namespace

int runMessageLoop() {
  if (pendingQuit) return *std::exchange(pendingQuit, std::nullopt);
  QEventLoop loop;
  QEventLoop* outer = std::exchange(runningLoop, &loop);
  const int code = loop.exec();
  runningLoop = outer;
  pendingQuit.reset();
  return code;
}

void postQuitMessage(int code) {
  pendingQuit = code;
  postCall([] {
    if (runningLoop != nullptr && pendingQuit) runningLoop->exit(*pendingQuit);
  });
}

void postCall(std::function<void()> call) {
  QMetaObject::invokeMethod(QCoreApplication::instance(), std::move(call), Qt::QueuedConnection);
}

void processPendingMessages() {
  // Posted calls may post further calls; a few rounds deliver such short chains too.
  for (int round = 0; round < 8; ++round) QCoreApplication::processEvents(QEventLoop::AllEvents);
}

}  // namespace venra::platform
