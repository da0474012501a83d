#include "pictures/picture_view.h"

#include <QPainter>
#include <algorithm>
#include <array>

#include "pictures/raster.h"
#include "platform/dialog.h"

namespace venra {
namespace {

// How a zoom command changes each side: by a step, or set to the window's side.
enum class Side { kKeep, kGrow, kShrink, kPage };

struct ZoomStep {
  int command;
  Side width;
  Side height;
};

constexpr std::array<ZoomStep, 7> kZoomSteps = {{
    {zoom::kSmaller, Side::kShrink, Side::kShrink},
    {zoom::kLarger, Side::kGrow, Side::kGrow},
    {zoom::kTaller, Side::kKeep, Side::kGrow},
    {zoom::kShorter, Side::kKeep, Side::kShrink},
    {zoom::kFit, Side::kPage, Side::kPage},
    {zoom::kWider, Side::kGrow, Side::kKeep},
    {zoom::kNarrower, Side::kShrink, Side::kKeep},
}};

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

bool withinBounds(const QSize& size) {
  return size.width() <= kMaxRasterSide && size.height() <= kMaxRasterSide &&
         int64_t{size.width()} * size.height() <= kMaxRasterPixels;
}

int clampedScroll(int position, int maximum) { return std::clamp(position, 0, maximum); }

}  // namespace

std::optional<QSize> zoomedSize(const PictureView& view, int command) {
  QSize size;
  if (command == zoom::kPaste) {
    size = view.pasteSource.size();
  } else {
    const auto step = std::find_if(kZoomSteps.begin(), kZoomSteps.end(),
                                   [command](const ZoomStep& s) { return s.command == command; });
    if (step == kZoomSteps.end()) return std::nullopt;
    size = QSize(resized(step->width, view.pasteWidth, view.pageWidth),
                 resized(step->height, view.pasteHeight, view.pageHeight));
  }
  size = size.expandedTo(QSize(1, 1));
  if (!withinBounds(size)) return std::nullopt;
  return size;
}

bool pasteOrZoom(PictureView& view, int command, const QImage& clipboard) {
  PictureView next = view;
  if (command == zoom::kPaste) {
    if (clipboard.isNull()) return false;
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
  next.pasteWidth = static_cast<int16_t>(size->width());
  next.pasteHeight = static_cast<int16_t>(size->height());
  next.scrollX = 0;
  next.scrollY = 0;
  next.pastedPicture = true;
  view = std::move(next);
  return true;
}

int maxScrollX(const PictureView& view) { return std::max(0, view.pasteWidth - view.pageWidth); }
int maxScrollY(const PictureView& view) { return std::max(0, view.pasteHeight - view.pageHeight); }

int horizontalScrollTarget(const PictureView& view, int code, int thumb) {
  namespace scroll = platform::scroll;
  int position = view.scrollX;
  switch (code) {
    case scroll::kLineUp:
      position -= 1;
      break;
    case scroll::kLineDown:
      position += 1;
      break;
    case scroll::kPageUp:
      position -= view.pageWidth;
      break;
    case scroll::kPageDown:
      position += view.pageWidth;
      break;
    case scroll::kThumbPosition:  // the horizontal picture follows the thumb once let go
      position = thumb;
      break;
    default:
      break;
  }
  return clampedScroll(position, maxScrollX(view));
}

int verticalScrollTarget(const PictureView& view, int code, int thumb) {
  namespace scroll = platform::scroll;
  int position = view.scrollY;
  switch (code) {
    case scroll::kLineUp:
      position -= 1;
      break;
    case scroll::kLineDown:
      position += 1;
      break;
    case scroll::kPageUp:
      position -= view.pageHeight;
      break;
    case scroll::kPageDown:
      position += view.pageHeight;
      break;
    case scroll::kThumbTrack:  // the vertical picture follows the dragged thumb
      position = thumb;
      break;
    case scroll::kTop:
      position = 0;
      break;
    case scroll::kBottom:
      position = maxScrollY(view);
      break;
    default:
      break;
  }
  return clampedScroll(position, maxScrollY(view));
}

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
  if (shown.isEmpty()) return {};
  return view.currentPicture.copy(shown);
}

}  // namespace venra
