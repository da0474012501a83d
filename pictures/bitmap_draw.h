#pragma once
// Drawing a bitmap at its natural size, for indicators, button faces and list lines. The
// results are the advance to the next thing drawn, measured with the width of the digit "0"
// in the painter's font.

#include <QImage>

class QPainter;

namespace venra::pictures {

// Draws the whole bitmap with its top-left corner at (x, y); returns its width less the
// width of "0".
int drawBitmapAt(QPainter& painter, const QImage& bitmap, int x, int y);

// Draws the bitmap half the width of "0" to the right of (x, y); returns its width plus the
// width of "0".
int drawBitmapInLine(QPainter& painter, const QImage& bitmap, int x, int y);

}  // namespace venra::pictures
