/*
 * Keeps the four indicator icons in one shared array that loading fills, the check reads and
 * releasing empties.
 */
#include "app/indicator_bitmaps.h"

#include <QPixmap>
#include <array>

#include "app/main_form.h"
#include "platform/resources.h"

namespace venra::app {

namespace {

constexpr std::array<const char*, 4> kIndicatorNames = {kNoteIconOn, kNoteIconOff, kPictureIconOn,
                                                        kPictureIconOff};

std::array<QPixmap, 4>& bitmaps() {
  // Built on the first call, because a QPixmap needs the QApplication to exist already.
  static std::array<QPixmap, 4> held;
  return held;
}

}  // namespace

bool loadIndicatorBitmaps() {
  bool all = true;
  for (std::size_t i = 0; i < kIndicatorNames.size(); ++i) {
    bitmaps()[i] = platform::pixmapResource(kIndicatorNames[i]);
    // The icon is stored before this test, so one missing icon does not stop the others from
    // loading.
    all = all && !bitmaps()[i].isNull();
  }
  return all;
}

void releaseIndicatorBitmaps() {
  for (QPixmap& bitmap : bitmaps()) bitmap = QPixmap();
}

bool indicatorBitmapsLoaded() {
  for (const QPixmap& bitmap : bitmaps()) {
    if (bitmap.isNull()) return false;
  }
  return true;
}

}  // namespace venra::app
