/*
 * Grabs a widget into an image and writes it as PNG. Each step that can fail returns its own
 * message, and an empty string means that the file was written.
 */
#include "platform/screenshot.h"

#include <QImage>
#include <QPixmap>
#include <QString>
#include <QWidget>

#include "platform/dialog.h"

namespace venra::platform {
namespace {

// A drawn window shows more than one colour; an undrawn one is a single flat fill.
bool showsSomething(const QImage& image) {
  // Pixel (0, 0) exists only in a non-empty image, which saveWindowPng makes sure of before it
  // calls this.
  const QRgb first = image.pixel(0, 0);
  for (int y = 0; y < image.height(); ++y) {
    for (int x = 0; x < image.width(); ++x) {
      if (image.pixel(x, y) != first) return true;
    }
  }
  return false;
}

}  // namespace

std::string saveWindowPng(QWidget* window, const std::string& path) {
  if (window == nullptr) return "no window to draw";
  window->ensurePolished();
  if (window->size().isEmpty()) return "the window has no size";
  const QImage image = window->grab().toImage();
  if (image.isNull() || image.size().isEmpty()) return "the window could not be drawn";
  if (!showsSomething(image)) return "the window was drawn as one flat colour";
  if (!image.save(QString::fromStdString(path), "PNG")) return "could not write " + path;
  return {};
}

std::string saveWindowPng(const Dialog& dialog, const std::string& path) {
  // widget() is null once the dialog is destroyed, and the other overload turns that into a
  // message.
  return saveWindowPng(dialog.widget(), path);
}

}  // namespace venra::platform
