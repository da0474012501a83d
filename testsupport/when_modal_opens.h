#pragma once
// For widget tests: runs a step on the next modal window of a kind (a message box, the file
// dialog) once it is shown, from the nested event loop it runs.

#include <QApplication>
#include <QTimer>
#include <functional>

namespace venra::test {

template <typename Window>
void whenModalOpens(std::function<void(Window*)> act) {
  auto* timer = new QTimer(QCoreApplication::instance());
  QObject::connect(timer, &QTimer::timeout, timer, [timer, act] {
    auto* w = qobject_cast<Window*>(QApplication::activeModalWidget());
    if (w == nullptr || !w->isVisible()) return;
    timer->stop();
    timer->deleteLater();
    act(w);
  });
  timer->start(10);
}

}  // namespace venra::test
