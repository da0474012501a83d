/*
 * Reads the primary screen, or asks the ScriptedScreenGrab constructed last while one lives.
 */
#include "platform/screen.h"

#include <QGuiApplication>
#include <QPixmap>
#include <QScreen>

namespace venra::platform {
namespace {

ScriptedScreenGrab* gScripted = nullptr;

}  // namespace

QImage grabScreen() {
  if (gScripted != nullptr) {
    // Counted even when there is no responder and the answer is a null image.
    ++gScripted->calls_;
    return gScripted->responder_ ? gScripted->responder_() : QImage();
  }
  QScreen* screen = QGuiApplication::primaryScreen();
  if (screen == nullptr) return {};
  return screen->grabWindow(0).toImage();
}

ScriptedScreenGrab::ScriptedScreenGrab(Responder responder)
    : responder_(std::move(responder)), previous_(gScripted) {
  gScripted = this;
}

// Brings back the earlier script, so nested ones must end in reverse order.
ScriptedScreenGrab::~ScriptedScreenGrab() { gScripted = previous_; }

}  // namespace venra::platform
