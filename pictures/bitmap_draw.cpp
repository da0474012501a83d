/*
 * Draws images unscaled and returns the advance to the next item, with the width of "0" measured
 * on each call, so the painter's font must be set before drawing.
 */
#include "pictures/bitmap_draw.h"

#include <QFontMetrics>
#include <QPainter>

namespace venra::pictures {
namespace {

int zeroWidth(const QPainter& painter) {
  return QFontMetrics(painter.font()).horizontalAdvance(QLatin1Char('0'));
}

}  // namespace

int drawBitmapAt(QPainter& painter, const QImage& bitmap, int x, int y) {
  painter.drawImage(QPoint(x, y), bitmap);
  // Negative when the bitmap is narrower than a "0".
  return bitmap.width() - zeroWidth(painter);
}

int drawBitmapInLine(QPainter& painter, const QImage& bitmap, int x, int y) {
  const int zero = zeroWidth(painter);
  // The half rounds down: with a "0" 7 wide, a 40-wide bitmap starts at x + 3 and the result 47
  // leaves 4 after it.
  painter.drawImage(QPoint(x + zero / 2, y), bitmap);
  return bitmap.width() + zero;
}

}  // namespace venra::pictures
