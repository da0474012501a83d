#include "platform/message_loop.h"

#include <QCoreApplication>
#include <QMetaObject>

namespace venra::platform {

int runMessageLoop() { return QCoreApplication::exec(); }

void postQuitMessage(int code) {
  postCall([code] { QCoreApplication::exit(code); });
}

void postCall(std::function<void()> call) {
  QMetaObject::invokeMethod(QCoreApplication::instance(), std::move(call), Qt::QueuedConnection);
}

void processPendingMessages() {
  // Posted calls may post further calls; a few rounds deliver such short chains too.
  for (int round = 0; round < 8; ++round) QCoreApplication::processEvents(QEventLoop::AllEvents);
}

}  // namespace venra::platform
