#include "platform/nested_loop.h"

#include <QTimer>

namespace venra::platform {

bool runNestedLoop(const std::function<void(const std::function<void()>& finish)>& start,
                   int timeoutMs, QEventLoop::ProcessEventsFlags flags) {
  QEventLoop loop;
  bool finished = false;
  const std::function<void()> finish = [&] {
    finished = true;
    loop.quit();
  };
  start(finish);
  if (finished) return true;  // ended before the loop ran
  QTimer limit;
  if (timeoutMs >= 0) {
    limit.setSingleShot(true);
    QObject::connect(&limit, &QTimer::timeout, &loop, &QEventLoop::quit);
    limit.start(timeoutMs);
  }
  loop.exec(flags);
  return finished;
}

bool waitUntil(const std::function<bool()>& done, int timeoutMs,
               QEventLoop::ProcessEventsFlags flags) {
  if (done()) return true;
  QTimer poll;
  poll.setInterval(5);
  return runNestedLoop(
      [&](const std::function<void()>& finish) {
        QObject::connect(&poll, &QTimer::timeout, [&done, finish] {
          if (done()) finish();
        });
        poll.start();
      },
      timeoutMs, flags);
}

}  // namespace venra::platform
