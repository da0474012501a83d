#include "groupsetup/platform_messages.h"

#include <QCoreApplication>
#include <QTimer>
#include <cstdlib>

#include "platform/cursor.h"
#include "platform/message_box.h"

namespace venra::groupsetup {
namespace {

bool isSet(const char* name) {
  const char* value = std::getenv(name);
  return value != nullptr && value[0] != '\0';
}

void showBox(const SetupMessage& message, const std::function<bool()>& pump) {
  // A modal box runs its own event loop; this timer lets the conversation go on inside it
  // (a further box opened meanwhile carries it on in its own loop).
  QTimer timer;
  if (QCoreApplication::instance() != nullptr) {
    platform::setCursor(platform::CursorShape::kArrow);
    timer.setSingleShot(true);
    QObject::connect(&timer, &QTimer::timeout, [&] {
      while (pump()) {
      }
    });
    timer.start(0);
  }
  platform::messageBox(message.text, message.style, message.caption);
}

}  // namespace

ShowMessage platformMessageBoxes() { return showBox; }

bool haveDisplay() { return isSet("DISPLAY") || isSet("WAYLAND_DISPLAY"); }

}  // namespace venra::groupsetup
