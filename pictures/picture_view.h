#pragma once
// What the picture window shows: a record's picture read from its file, or a picture pasted
// from the clipboard at a zoomed size, scrolled inside the window. Plain state and the
// arithmetic of pasting, zooming, scrolling and painting; the form drives it.

#include <QImage>
#include <QRect>
#include <cstdint>
#include <optional>

class QPainter;

namespace venra::pictures {

struct PictureView {
  QImage currentPicture;       // pasteSource stretched to pasteWidth x pasteHeight, or null
  bool pastedPicture = false;  // the window shows currentPicture (and saving writes it)
  QImage pasteSource;          // the program's copy of the clipboard picture of the last paste
  int16_t pasteWidth = 0;
  int16_t pasteHeight = 0;
  int scrollX = 0;  // 0 ... maxScrollX
  int scrollY = 0;
  int pageWidth = 0;  // the picture window's client size
  int pageHeight = 0;
  int16_t showToggle = 1;  // 1: the next press of the show button shows the record's picture
  QImage recordPicture;    // the record's own picture as read from its file, or null
};

// Zoom commands: fit into the window, and steps of kZoomStep pixels.
namespace zoom {
inline constexpr int kPaste = 501;     // the clipboard picture at its own size
inline constexpr int kSmaller = 632;   // both sides - step
inline constexpr int kLarger = 633;    // both sides + step
inline constexpr int kTaller = 634;    // height + step
inline constexpr int kShorter = 635;   // height - step
inline constexpr int kFit = 636;       // the window's client size
inline constexpr int kWider = 637;     // width + step
inline constexpr int kNarrower = 638;  // width - step
inline constexpr int kStep = 25;
}  // namespace zoom

// The size a paste or zoom command gives, from the present size; none for other commands,
// and for a step that would make the picture larger than a display bitmap may be. Sides
// never go below 1 pixel.
std::optional<QSize> zoomedSize(const PictureView& view, int command);

// Command 501 with the clipboard's picture, or a zoom command: makes currentPicture anew from
// pasteSource, scrolled to the top left, and sets pastedPicture. False when nothing changed
// (no picture to paste, an unknown command, a size out of bounds).
bool pasteOrZoom(PictureView& view, int command, const QImage& clipboard = {});

// Largest scroll positions (0 when the picture fits).
int maxScrollX(const PictureView& view);
int maxScrollY(const PictureView& view);

// The scroll position a scroll bar notification asks for, clamped to 0 ... maximum; the
// present position for codes that the bar does not act on.
int horizontalScrollTarget(const PictureView& view, int code, int thumb);
int verticalScrollTarget(const PictureView& view, int code, int thumb);

// Paints the window's client area: the pasted picture at the scroll position, else the
// record's picture at its natural size, else nothing.
void paintPictureView(const PictureView& view, QPainter& painter);

// What the window shows of the pasted picture: at most the window's client size, from the
// scroll position on, and never beyond the picture. Null when nothing is pasted.
QImage visiblePicture(const PictureView& view);

}  // namespace venra::pictures
