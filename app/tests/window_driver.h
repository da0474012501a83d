#pragma once
// Drives the program's real windows from a test, by template name and control id: finds the
// visible window made from a template, clicks its controls, triggers its menu actions, and runs
// scripted steps from the event loop while a modal dialog or the message loop runs.

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QElapsedTimer>
#include <QTimer>
#include <QWidget>
#include <functional>
#include <string>
#include <vector>

namespace venra::app::test {

// The visible top-level window that holds the root of template `name` ("INFO"), or null.
inline QWidget* visibleWindow(const char* name) {
  for (QWidget* top : QApplication::topLevelWidgets()) {
    if (!top->isVisible()) continue;
    // Direct children only: an owned window (the picture window) is a child of its owner.
    if (top->objectName() == name || top->findChild<QWidget*>(name, Qt::FindDirectChildrenOnly))
      return top;
  }
  return nullptr;
}

// The control or menu action of `window` whose property id is `id`.
template <typename T>
T* byId(QWidget* window, int id) {
  if (window == nullptr) return nullptr;
  for (T* object : window->findChildren<T*>()) {
    if (object->property("id").toInt() == id && object->property("id").isValid()) return object;
  }
  return nullptr;
}

inline bool clickButton(QWidget* window, int id) {
  auto* button = byId<QAbstractButton>(window, id);
  if (button == nullptr) return false;
  button->click();
  return true;
}

inline bool triggerAction(QWidget* window, int id) {
  auto* action = byId<QAction>(window, id);
  if (action == nullptr) return false;
  action->trigger();
  return true;
}

// Steps run one after the other from the event loop: each is retried every few milliseconds
// until it returns true. After `timeoutMs` the remaining steps are dropped, `timedOut()` turns
// true and every visible window is closed, so that a blocked loop comes back.
class ScriptedSteps {
 public:
  explicit ScriptedSteps(std::vector<std::function<bool()>> steps, int timeoutMs = 15000)
      : steps_(std::move(steps)), timeoutMs_(timeoutMs) {
    clock_.start();
    timer_.setInterval(10);
    QObject::connect(&timer_, &QTimer::timeout, [this] { tick(); });
    timer_.start();
  }
  bool done() const { return next_ >= steps_.size(); }
  bool timedOut() const { return timedOut_; }
  std::size_t stepsDone() const { return next_; }

 private:
  void tick() {
    if (done()) {
      timer_.stop();
      return;
    }
    if (clock_.elapsed() > timeoutMs_) {
      timedOut_ = true;
      next_ = steps_.size();
      timer_.stop();
      for (QWidget* top : QApplication::topLevelWidgets()) {
        if (top->isVisible()) top->close();
      }
      return;
    }
    if (steps_[next_]()) ++next_;
  }

  std::vector<std::function<bool()>> steps_;
  int timeoutMs_;
  QElapsedTimer clock_;
  QTimer timer_;
  std::size_t next_ = 0;
  bool timedOut_ = false;
};

}  // namespace venra::app::test
