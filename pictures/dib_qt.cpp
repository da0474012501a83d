// Dib and QImage: the display bitmap made from a picture, and a picture made from an image.
#include "pictures/dib_qt.h"

#include <cstring>

namespace venra::pictures {

namespace {

constexpr int kFourBitColors = 16;

// Deleting needs the complete DeviceBitmap type, which dib.h only declares. Storing this function
// in the pointer lets code that knows just dib.h release the bitmap.
void deleteDeviceBitmap(DeviceBitmap* bitmap) { delete bitmap; }

QList<QRgb> colorTable(const std::vector<uint32_t>& colors) {
  return QList<QRgb>(colors.begin(), colors.end());
}

}  // namespace

QImage imageFromRaster(const Raster& raster) {
  QImage::Format format = raster.bitCount == 1   ? QImage::Format_Mono
                          : raster.bitCount <= 8 ? QImage::Format_Indexed8
                                                 : QImage::Format_RGB32;
  QImage image(raster.width, raster.height, format);
  if (image.isNull()) return image;
  if (raster.bitCount <= 8) image.setColorTable(colorTable(raster.colors));
  for (int32_t y = 0; y < raster.height; ++y) {
    uchar* line = image.scanLine(y);
    if (format == QImage::Format_Mono) {
      // A new QImage has uninitialised pixels, and the loop below only sets bits, so the line is
      // cleared first.
      std::memset(line, 0, static_cast<std::size_t>(image.bytesPerLine()));
      for (int32_t x = 0; x < raster.width; ++x) {
        // Format_Mono puts the leftmost pixel in the high bit: x = 10 sets 0x20 in byte 1.
        if (raster.at(x, y) & 1) line[x >> 3] |= static_cast<uchar>(0x80 >> (x & 7));
      }
    } else if (format == QImage::Format_Indexed8) {
      for (int32_t x = 0; x < raster.width; ++x) line[x] = static_cast<uchar>(raster.at(x, y));
    } else {
      auto* pixels = reinterpret_cast<QRgb*>(line);
      for (int32_t x = 0; x < raster.width; ++x) pixels[x] = 0xFF000000u | raster.at(x, y);
    }
  }
  return image;
}

std::optional<Raster> rasterFromImage(const QImage& image) {
  if (image.isNull()) return std::nullopt;
  bool mono = image.format() == QImage::Format_Mono || image.format() == QImage::Format_MonoLSB;
  bool indexed = image.format() == QImage::Format_Indexed8;
  // An indexed image with 16 table colours gets 4 bits, one with 17 gets 8. Formats that are
  // neither mono nor indexed get 24.
  uint16_t bitCount = mono ? 1 : !indexed ? 24 : image.colorCount() <= kFourBitColors ? 4 : 8;
  std::optional<Raster> raster = makeRaster(image.width(), image.height(), bitCount);
  if (!raster) return std::nullopt;
  if (mono || indexed) {
    QList<QRgb> table = image.colorTable();
    for (std::size_t i = 0; i < raster->colors.size() && i < static_cast<std::size_t>(table.size());
         ++i) {
      // Forcing the alpha byte makes transparent table colours opaque. Raster colours beyond the
      // image's table stay opaque black.
      raster->colors[i] = 0xFF000000u | table[static_cast<qsizetype>(i)];
    }
    // The table size is a power of two, so size - 1 masks an index into range. With 16 colours the
    // mask is 15, and a stray index 17 becomes 1 instead of pointing past the table.
    uint32_t mask = static_cast<uint32_t>(raster->colors.size() - 1);
    for (int32_t y = 0; y < raster->height; ++y) {
      const uchar* line = image.constScanLine(y);
      for (int32_t x = 0; x < raster->width; ++x) {
        // pixelIndex accounts for the differing bit order of Format_Mono and Format_MonoLSB; an
        // Indexed8 line holds one index per byte and is read directly.
        uint32_t index = indexed ? line[x] : static_cast<uint32_t>(image.pixelIndex(x, y));
        raster->at(x, y) = index & mask;
      }
    }
    return raster;
  }
  // Converting first leaves a single layout to read, one 32-bit value per pixel, whatever format
  // the image had.
  QImage rgb = image.convertToFormat(QImage::Format_RGB32);
  if (rgb.isNull()) return std::nullopt;
  for (int32_t y = 0; y < raster->height; ++y) {
    const auto* line = reinterpret_cast<const QRgb*>(rgb.constScanLine(y));
    for (int32_t x = 0; x < raster->width; ++x) raster->at(x, y) = 0xFF000000u | line[x];
  }
  return raster;
}

// Runs palette, decoding and image conversion in turn, and stores the bitmap only when all have
// succeeded. A failure therefore keeps an earlier bitmap, though the palette flag and palette may
// already have changed.
const QImage* dibToBitmap(Dib& dib) {
  if (dib.colorCount > kFourBitColors) dib.paletteFlag = 1;
  // Qt paints indexed images through their colour table: the palette needs making, not
  // selecting into a device.
  if (dib.paletteFlag && dibMakePalette(dib) == nullptr) return nullptr;
  std::optional<Raster> raster = dibDecode(dib);
  if (!raster) return nullptr;
  QImage image = imageFromRaster(*raster);
  if (image.isNull()) return nullptr;
  // The assignment deletes an earlier bitmap, so a pointer returned by a previous call ends here.
  dib.bitmap = DeviceBitmapPtr(new DeviceBitmap{std::move(image)}, &deleteDeviceBitmap);
  return &dib.bitmap->image;
}

std::optional<PackedDib> dibFromBitmap(const QImage& image) {
  std::optional<Raster> raster = rasterFromImage(image);
  if (!raster) return std::nullopt;
  return dibFromRaster(*raster);
}

}  // namespace venra::pictures
