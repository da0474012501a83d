/*
 * Handles pasting, zooming, scrolling and painting of a picture, with all state held in a
 * PictureView. pasteOrZoom gets the new size from zoomedSize, rescales the kept pasteSource and
 * replaces the view in one step. The scroll functions return a clamped position and leave storing
 * it to the caller. Painting and visiblePicture then cut the page-sized part at the stored
 * position out of the scaled picture.
 */
#include "pictures/picture_view.h"

#include <QPainter>
#include <algorithm>
#include <array>

#include "pictures/raster.h"
#include "platform/dialog.h"

namespace venra::pictures {
namespace {

// How a zoom command changes each side: by a step, or set to the window's side.
enum class Side { kKeep, kGrow, kShrink, kPage };

struct ZoomStep {
  int command;
  Side width;
  Side height;
};

// Rows are found by their command, so their order is free. A command without a row makes
// zoomedSize return nothing.
constexpr std::array<ZoomStep, 7> kZoomSteps = {{
    {zoom::kSmaller, Side::kShrink, Side::kShrink},
    {zoom::kLarger, Side::kGrow, Side::kGrow},
    {zoom::kTaller, Side::kKeep, Side::kGrow},
    {zoom::kShorter, Side::kKeep, Side::kShrink},
    {zoom::kFit, Side::kPage, Side::kPage},
    {zoom::kWider, Side::kGrow, Side::kKeep},
    {zoom::kNarrower, Side::kShrink, Side::kKeep},
}};

// The result may be zero or negative after shrinking; zoomedSize raises it to 1.
int resized(Side side, int present, int page) {
  switch (side) {
    case Side::kGrow:
      return present + zoom::kStep;
    case Side::kShrink:
      return present - zoom::kStep;
    case Side::kPage:
      return page;
    case Side::kKeep:
      break;
  }
  return present;
}

// Uses the same limits as makeRaster. The product is formed in 64 bits so that it cannot overflow
// before the comparison.
bool withinBounds(const QSize& size) {
  return size.width() <= kMaxRasterSide && size.height() <= kMaxRasterSide &&
         int64_t{size.width()} * size.height() <= kMaxRasterPixels;
}

// std::clamp requires a maximum of at least 0, which maxScrollX and maxScrollY ensure.
int clampedScroll(int position, int maximum) { return std::clamp(position, 0, maximum); }

}  // namespace

std::optional<QSize> zoomedSize(const PictureView& view, int command) {
  QSize size;
  if (command == zoom::kPaste) {
    // A paste starts at the picture's own size, whatever zoom was in force before.
    size = view.pasteSource.size();
  } else {
    const auto step = std::find_if(kZoomSteps.begin(), kZoomSteps.end(),
                                   [command](const ZoomStep& s) { return s.command == command; });
    if (step == kZoomSteps.end()) return std::nullopt;
    size = QSize(resized(step->width, view.pasteWidth, view.pageWidth),
                 resized(step->height, view.pasteHeight, view.pageHeight));
  }
  // Raises each side separately to at least one pixel, so shrinking a 1-pixel side again keeps it
  // at 1 while the other side can go on shrinking.
  size = size.expandedTo(QSize(1, 1));
  if (!withinBounds(size)) return std::nullopt;
  return size;
}

bool pasteOrZoom(PictureView& view, int command, const QImage& clipboard) {
  // All changes go into a copy that replaces `view` at the end, so every false return leaves the
  // view as it was.
  PictureView next = view;
  if (command == zoom::kPaste) {
    if (clipboard.isNull()) return false;
    // The deep copy detaches the source from the clipboard image's buffer, as later zoom steps
    // still read it.
    next.pasteSource = clipboard.copy();
  } else if (view.pasteSource.isNull()) {
    return false;
  }
  const std::optional<QSize> size = zoomedSize(next, command);
  if (!size) return false;
  // Always from the source, so that repeated steps lose nothing; dropped lines, no smoothing.
  QImage stretched = next.pasteSource.scaled(*size, Qt::IgnoreAspectRatio, Qt::FastTransformation);
  if (stretched.isNull()) return false;
  next.currentPicture = std::move(stretched);
  // The narrowing keeps the value only while kMaxRasterSide does not exceed 32767.
  next.pasteWidth = static_cast<int16_t>(size->width());
  next.pasteHeight = static_cast<int16_t>(size->height());
  // The old offsets could lie beyond the new maximum, for instance after shrinking, so the view
  // returns to the top left corner.
  next.scrollX = 0;
  next.scrollY = 0;
  next.pastedPicture = true;
  view = std::move(next);
  return true;
}

// A picture 500 wide in a page of 300 scrolls from 0 to 200; one that fits gives 0.
int maxScrollX(const PictureView& view) { return std::max(0, view.pasteWidth - view.pageWidth); }
int maxScrollY(const PictureView& view) { return std::max(0, view.pasteHeight - view.pageHeight); }

namespace {

// One bar's rule: lines of a pixel, pages of the window's side, the thumb position of one
// code (`followed`), and, where the bar has them, its two ends.
int scrollTarget(int position, int page, int maximum, int code, int thumb, int followed,
                 bool ends) {
  namespace scroll = platform::scroll;
  if (code == scroll::kLineUp) {
    position -= 1;
  } else if (code == scroll::kLineDown) {
    position += 1;
  } else if (code == scroll::kPageUp) {
    position -= page;
  } else if (code == scroll::kPageDown) {
    position += page;
  } else if (code == followed) {
    // Only the followed thumb code gets here. The other one matches no branch and leaves the
    // position unchanged.
    position = thumb;
  } else if (ends && code == scroll::kTop) {
    position = 0;
  } else if (ends && code == scroll::kBottom) {
    position = maximum;
  }
  // Clamping applies to every code, even an unknown one: a position of 150 with a maximum of 100
  // comes back as 100.
  return clampedScroll(position, maximum);
}

}  // namespace

// The horizontal picture follows the thumb once it is let go, the vertical one while dragged.
int horizontalScrollTarget(const PictureView& view, int code, int thumb) {
  // Without `ends`, the top and bottom codes do not move the horizontal position.
  return scrollTarget(view.scrollX, view.pageWidth, maxScrollX(view), code, thumb,
                      platform::scroll::kThumbPosition, false);
}

int verticalScrollTarget(const PictureView& view, int code, int thumb) {
  return scrollTarget(view.scrollY, view.pageHeight, maxScrollY(view), code, thumb,
                      platform::scroll::kThumbTrack, true);
}

// A pasted picture is drawn from the scroll position, at most one page of it, while the record's
// picture is drawn whole and ignores scrolling. When pastedPicture is set but the image is null,
// nothing is drawn, not even the record's picture.
void paintPictureView(const PictureView& view, QPainter& painter) {
  if (view.pastedPicture && !view.currentPicture.isNull()) {
    painter.drawImage(QPoint(0, 0), view.currentPicture,
                      QRect(view.scrollX, view.scrollY, std::max(view.pageWidth, 0),
                            std::max(view.pageHeight, 0)));
  } else if (!view.pastedPicture && !view.recordPicture.isNull()) {
    painter.drawImage(QPoint(0, 0), view.recordPicture);
  }
}

QImage visiblePicture(const PictureView& view) {
  if (!view.pastedPicture || view.currentPicture.isNull()) return {};
  const QRect shown = QRect(view.scrollX, view.scrollY, view.pageWidth, view.pageHeight)
                          .intersected(view.currentPicture.rect());
  // The intersection keeps the copy inside the picture, as QImage::copy would fill any area
  // outside it with zero pixels. A 100 x 100 page over a 60 x 40 picture gives 60 x 40.
  if (shown.isEmpty()) return {};
  return view.currentPicture.copy(shown);
}

}  // namespace venra::pictures
