// Bitmaps drawn at their natural size, and the advance each drawing gives.
#include "pictures/bitmap_draw.h"

#include <gtest/gtest.h>

#include <QFontMetrics>
#include <QPainter>

namespace venra::pictures {
namespace {

TEST(BitmapDraw, AtAPointAndInALineWithTheAdvanceOfTheDigitZero) {
  QImage bitmap(12, 7, QImage::Format_RGB32);
  bitmap.fill(Qt::red);
  QImage target(60, 20, QImage::Format_RGB32);
  target.fill(Qt::white);
  QPainter painter(&target);
  const int zero = QFontMetrics(painter.font()).horizontalAdvance(QLatin1Char('0'));
  // A digit at least two pixels wide makes zero / 2 at least 1, so the shift of the in-line bitmap
  // can be seen.
  ASSERT_GT(zero, 1);

  EXPECT_EQ(drawBitmapAt(painter, bitmap, 1, 1), 12 - zero);
  EXPECT_EQ(drawBitmapInLine(painter, bitmap, 30, 10), 12 + zero);
  painter.end();

  // Drawn at (1, 1), the 12 x 7 bitmap covers columns 1 to 12 and rows 1 to 7; (13, 8) is the
  // first pixel past its corner.
  EXPECT_EQ(target.pixelColor(1, 1), QColor(Qt::red));
  EXPECT_EQ(target.pixelColor(12, 7), QColor(Qt::red));
  EXPECT_EQ(target.pixelColor(13, 8), QColor(Qt::white));
  EXPECT_EQ(target.pixelColor(0, 0), QColor(Qt::white));
  // In a line, half the digit's advance goes before the bitmap.
  const int left = 30 + zero / 2;
  EXPECT_EQ(target.pixelColor(left - 1, 10), QColor(Qt::white));
  EXPECT_EQ(target.pixelColor(left, 10), QColor(Qt::red));
  EXPECT_EQ(target.pixelColor(left + 11, 16), QColor(Qt::red));
  EXPECT_EQ(target.pixelColor(left + 12, 16), QColor(Qt::white));
}

}  // namespace
}  // namespace venra::pictures
