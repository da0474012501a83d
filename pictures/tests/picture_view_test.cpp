// What the picture window shows: paste and zoom sizes, scroll positions, painting and the part
// that is saved.
#include "pictures/picture_view.h"

#include <gtest/gtest.h>

#include <QColor>
#include <QPainter>

#include "platform/dialog.h"

namespace venra::pictures {
namespace {

namespace scroll = platform::scroll;

// Each pixel tells its position: red = x, green = y.
QImage positions(int width, int height) {
  // Red and green wrap at 256, so expected colours are unambiguous only for coordinates below
  // that, even in the 300-pixel-wide pictures.
  QImage image(width, height, QImage::Format_RGB32);
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) image.setPixelColor(x, y, QColor(x % 256, y % 256, 0));
  return image;
}

PictureView pasted(int width, int height, int pageWidth, int pageHeight) {
  PictureView view;
  view.pageWidth = pageWidth;
  view.pageHeight = pageHeight;
  // EXPECT and not ASSERT, because a fatal assertion can only be used in a function returning
  // void.
  EXPECT_TRUE(pasteOrZoom(view, zoom::kPaste, positions(width, height)));
  return view;
}

TEST(PictureView, PasteTakesTheClipboardSizeAndEachZoomStepChangesItsSides) {
  // The steps build on each other, so their order matters. A step adds or takes 25 pixels,
  // whatever the current size: from 100 x 60, larger gives 125 x 85. Fit takes the page's 90 x 70
  // without keeping the proportions, and paste returns to the source's own size.
  const struct {
    int command;
    QSize size;
  } steps[] = {
      {zoom::kLarger, {125, 85}},   {zoom::kLarger, {150, 110}}, {zoom::kSmaller, {125, 85}},
      {zoom::kTaller, {125, 110}},  {zoom::kShorter, {125, 85}}, {zoom::kWider, {150, 85}},
      {zoom::kNarrower, {125, 85}}, {zoom::kFit, {90, 70}},      {zoom::kPaste, {100, 60}},
  };
  PictureView view = pasted(100, 60, 90, 70);
  EXPECT_EQ(view.currentPicture.size(), QSize(100, 60));
  EXPECT_TRUE(view.pastedPicture);
  const QImage source = view.pasteSource;
  for (const auto& step : steps) {
    ASSERT_TRUE(pasteOrZoom(view, step.command, source)) << step.command;
    EXPECT_EQ(QSize(view.pasteWidth, view.pasteHeight), step.size) << step.command;
    EXPECT_EQ(view.currentPicture.size(), step.size) << step.command;
    EXPECT_EQ(view.scrollX, 0);
    EXPECT_EQ(view.scrollY, 0);
  }
}

TEST(PictureView, ZoomScalesFromTheSourceAndStopsAtOnePixel) {
  PictureView view = pasted(30, 40, 50, 50);
  ASSERT_TRUE(pasteOrZoom(view, zoom::kSmaller));
  // 30 - 25 = 5 and 40 - 25 = 15. The next step would give -20 x -10 and is held at 1 x 1. Later
  // steps count from that 1, so two enlargements of each side end at 1 + 25 + 25 = 51.
  EXPECT_EQ(view.currentPicture.size(), QSize(5, 15));
  ASSERT_TRUE(pasteOrZoom(view, zoom::kSmaller));
  EXPECT_EQ(view.currentPicture.size(), QSize(1, 1));
  ASSERT_TRUE(pasteOrZoom(view, zoom::kLarger));
  ASSERT_TRUE(pasteOrZoom(view, zoom::kWider));
  ASSERT_TRUE(pasteOrZoom(view, zoom::kTaller));
  // 51 x 51 from the 30 x 40 source, not from the 1 x 1 picture before: the far corner still
  // shows the source's far corner.
  EXPECT_EQ(view.currentPicture.size(), QSize(51, 51));
  EXPECT_EQ(view.currentPicture.pixelColor(50, 50), QColor(29, 39, 0));
}

TEST(PictureView, NothingToPasteOrZoomAndSizesOutOfBoundsChangeNothing) {
  PictureView empty;
  EXPECT_FALSE(pasteOrZoom(empty, zoom::kPaste, QImage()));
  EXPECT_FALSE(pasteOrZoom(empty, zoom::kLarger));
  EXPECT_FALSE(empty.pastedPicture);

  PictureView view = pasted(10, 10, 20, 20);
  // 639 is no command that pasteOrZoom accepts.
  EXPECT_FALSE(pasteOrZoom(view, 639));
  // Widening would give 32767 + 25 = 32792, which is refused, and the picture shown stays the 10 x
  // 10 one.
  view.pasteWidth = 32767;
  view.pasteHeight = 400;
  EXPECT_FALSE(pasteOrZoom(view, zoom::kWider));
  EXPECT_EQ(view.currentPicture.size(), QSize(10, 10));
}

TEST(PictureView, ScrollCodesOfBothBars) {
  PictureView view = pasted(300, 200, 100, 50);  // maxima 200 and 150
  view.scrollX = 10;
  view.scrollY = 10;
  // Each case starts from 10, 10, since the functions only return a target and the loop never
  // stores it. A line is one pixel and a page is the window's side, so page down gives 10 + 100
  // and 10 + 50. Targets are held between 0 and the maximum: 999 becomes 200 and -5 becomes 0. A
  // code that a bar does not act on returns the current position.
  const struct {
    int code, thumb, horizontal, vertical;
  } cases[] = {
      {scroll::kLineUp, 0, 9, 9},
      {scroll::kLineDown, 0, 11, 11},
      {scroll::kPageUp, 0, 0, 0},
      {scroll::kPageDown, 0, 110, 60},
      {scroll::kThumbPosition, 77, 77, 10},  // the horizontal picture moves once let go
      {scroll::kThumbTrack, 77, 10, 77},     // the vertical one while dragged
      {scroll::kTop, 0, 10, 0},
      {scroll::kBottom, 0, 10, 150},
      {scroll::kThumbPosition, 999, 200, 10},
      {scroll::kThumbTrack, -5, 10, 0},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(horizontalScrollTarget(view, c.code, c.thumb), c.horizontal) << c.code;
    EXPECT_EQ(verticalScrollTarget(view, c.code, c.thumb), c.vertical) << c.code;
  }
  // A picture that fits has nothing to scroll.
  PictureView small = pasted(50, 20, 100, 50);
  // 50 - 100 would be negative; the maximum is held at 0.
  EXPECT_EQ(maxScrollX(small), 0);
  EXPECT_EQ(horizontalScrollTarget(small, scroll::kPageDown, 0), 0);
  EXPECT_EQ(verticalScrollTarget(small, scroll::kBottom, 0), 0);
}

QImage painted(const PictureView& view) {
  QImage window(view.pageWidth, view.pageHeight, QImage::Format_RGB32);
  // Blue marks what was not painted: positions() leaves the blue channel at 0, so no picture pixel
  // can be mistaken for it.
  window.fill(Qt::blue);
  QPainter painter(&window);
  paintPictureView(view, painter);
  return window;
}

TEST(PictureView, PaintsThePastedPictureAtTheScrollPositionElseTheRecordPicture) {
  PictureView view = pasted(300, 200, 100, 50);
  view.scrollX = 20;
  view.scrollY = 30;
  QImage window = painted(view);
  EXPECT_EQ(window.pixelColor(0, 0), QColor(20, 30, 0));
  // The window's far corner shows picture pixel 20 + 99, 30 + 49.
  EXPECT_EQ(window.pixelColor(99, 49), QColor(119, 79, 0));

  view.pastedPicture = false;
  // With no record picture set, nothing is painted, although the pasted picture is still in the
  // view.
  EXPECT_EQ(painted(view).pixelColor(5, 5), QColor(Qt::blue));
  view.recordPicture = positions(10, 10);
  window = painted(view);
  // The record picture is drawn at the window's origin; the scroll position of 20, 30 does not
  // move it.
  EXPECT_EQ(window.pixelColor(5, 5), QColor(5, 5, 0));
  EXPECT_EQ(window.pixelColor(50, 20), QColor(Qt::blue));
}

TEST(PictureView, TheSavedPartIsWhatTheWindowShowsOfThePicture) {
  PictureView view = pasted(300, 200, 100, 50);
  view.scrollX = 250;
  view.scrollY = 10;
  const QImage shown = visiblePicture(view);
  // From column 250 only 300 - 250 = 50 columns are left, less than the page's 100. Below row 10
  // there are 190 rows, so the page height of 50 is the limit.
  EXPECT_EQ(shown.size(), QSize(50, 50));
  EXPECT_EQ(shown.pixelColor(0, 0), QColor(250, 10, 0));
  EXPECT_EQ(visiblePicture(pasted(30, 20, 100, 50)).size(), QSize(30, 20));
  view.pastedPicture = false;
  // Only a pasted picture has a part to save.
  EXPECT_TRUE(visiblePicture(view).isNull());
}

}  // namespace
}  // namespace venra::pictures
