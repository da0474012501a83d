#include "platform/clipboard.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>

#include "platform/cp1252.h"

namespace venra::platform {
namespace {

// Null when no application object exists yet, as Qt's clipboard needs one; the functions below
// check for it.
QClipboard* clipboard() {
  return QGuiApplication::instance() != nullptr ? QGuiApplication::clipboard() : nullptr;
}

}  // namespace

bool setClipboardText(std::string_view bytes) {
  QClipboard* board = clipboard();
  if (board == nullptr) return false;
  board->setText(fromCp1252(bytes));
  return true;
}

bool setClipboardUnicodeText(std::string_view utf8) {
  QClipboard* board = clipboard();
  if (board == nullptr) return false;
  board->setText(QString::fromUtf8(utf8.data(), static_cast<qsizetype>(utf8.size())));
  return true;
}

std::optional<std::string> clipboardText() {
  QClipboard* board = clipboard();
  const QMimeData* data = board != nullptr ? board->mimeData() : nullptr;
  if (data == nullptr || !data->hasText()) return std::nullopt;
  return toCp1252Lossy(data->text());
}

bool setClipboardImage(const QImage& image) {
  QClipboard* board = clipboard();
  // A null image is turned away before the clipboard is touched, so it keeps what it held.
  if (board == nullptr || image.isNull()) return false;
  board->setImage(image);
  return true;
}

bool clipboardHasImage() {
  QClipboard* board = clipboard();
  const QMimeData* data = board != nullptr ? board->mimeData() : nullptr;
  return data != nullptr && data->hasImage();
}

QImage clipboardImage() {
  QClipboard* board = clipboard();
  return board != nullptr ? board->image() : QImage();
}

}  // namespace venra::platform
