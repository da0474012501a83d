#include "platform/screen_fit.h"

#include <QApplication>
#include <QMargins>
#include <QScreen>
#include <QWidget>
#include <QWindow>
#include <algorithm>

namespace venra::platform {
namespace {

// What a window manager's frame takes when no window has shown its own yet: a border on three
// sides and a title bar.
constexpr QMargins kAssumedFrame(8, 32, 8, 8);

QMargins frameOf(const QWidget* window) {
  if (window->windowFlags() & Qt::FramelessWindowHint) return {};
  if (const QWindow* handle = window->windowHandle(); handle != nullptr && handle->isVisible()) {
    if (!handle->frameMargins().isNull()) return handle->frameMargins();
  }
  // A frame the window manager gave another window of the program is what this one gets too.
  for (const QWidget* other : QApplication::topLevelWidgets()) {
    const QWindow* handle = other->windowHandle();
    if (other->isVisible() && handle != nullptr && !handle->frameMargins().isNull())
      return handle->frameMargins();
  }
  return QGuiApplication::platformName() == QLatin1String("offscreen") ? QMargins() : kAssumedFrame;
}

QRect freeArea(const QWidget* window) {
  const QScreen* screen = window->screen();
  if (screen == nullptr) screen = QGuiApplication::primaryScreen();
  return screen != nullptr ? screen->availableGeometry() : QRect();
}

}  // namespace

QSize roomOnScreen(const QWidget* window) {
  const QRect area = freeArea(window);
  return area.isEmpty() ? QSize() : area.size().shrunkBy(frameOf(window));
}

void keepOnScreen(QWidget* window) {
  const QRect area = freeArea(window);
  if (area.isEmpty() || !window->isWindow()) return;
  const QMargins frame = frameOf(window);
  // The contents may take the free area without the frame.
  const QSize room = area.size().shrunkBy(frame);
  const QSize fitting = window->size().boundedTo(room).expandedTo(window->minimumSize());
  if (fitting != window->size()) window->resize(fitting);
  // pos() and move() are the frame's corner.
  const QSize outer = window->size().grownBy(frame);
  const QPoint corner(
      std::clamp(window->x(), area.left(), std::max(area.left(), area.right() + 1 - outer.width())),
      std::clamp(window->y(), area.top(),
                 std::max(area.top(), area.bottom() + 1 - outer.height())));
  if (corner != window->pos()) window->move(corner);
}

void centreOnScreen(QWidget* window) {
  const QRect area = freeArea(window);
  if (area.isEmpty()) return;
  const QMargins frame = frameOf(window);
  const QSize outer = window->size().grownBy(frame);
  window->move(area.left() + (area.width() - outer.width()) / 2,
               area.top() + (area.height() - outer.height()) / 2);
  keepOnScreen(window);
}

}  // namespace venra::platform
