#pragma once
// The display side of the pictures: a Dib becomes a QImage (the display bitmap) and a QImage
// becomes a packed DIB. Indexed images keep their depth: Format_Mono is 1 bit, Format_Indexed8
// with at most 16 colours 4 bits (there is no 4-bit QImage), with more 8 bits; every other
// format is true colour and is written with 24 bits.

#include <QImage>
#include <optional>

#include "pictures/dib.h"
#include "pictures/raster.h"

namespace venra::pictures {

struct DeviceBitmap {
  QImage image;
};

// Makes the display bitmap of `dib` and keeps it there (replacing an earlier one); the pointer
// is valid until dibRelease. Pictures of more than 16 colours set the palette flag and get
// their palette first. Null when the palette or the image cannot be made.
const QImage* dibToBitmap(Dib& dib);

// The packed DIB of `image` (owned by the caller), or none for a null image or one out of
// bounds.
std::optional<PackedDib> dibFromBitmap(const QImage& image);

// The conversions underneath, between a Raster and a QImage.
QImage imageFromRaster(const Raster& raster);
std::optional<Raster> rasterFromImage(const QImage& image);

}  // namespace venra::pictures
