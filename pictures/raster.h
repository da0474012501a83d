#pragma once
// The graphics layer under the Dib: a plain pixel image (what a display bitmap holds) and the
// conversions between it and BMP pixel data in 1, 4, 8, 16 and 24 bits per pixel, RLE4 and
// RLE8 included. The display side (dib_qt.h) only maps a Raster to and from QImage.

#include <cstdint>
#include <optional>
#include <vector>

#include "pictures/dib.h"

namespace venra::pictures {

// Largest picture the graphics layer makes: each side and the pixel count are bounded, so a
// hostile header cannot ask for more memory than a large screen capture needs.
inline constexpr int32_t kMaxRasterSide = 32767;
inline constexpr int64_t kMaxRasterPixels = int64_t{1} << 24;

struct Raster {
  int32_t width = 0;
  int32_t height = 0;
  // 1, 4 or 8: indexed, `colors` has 2^bitCount entries; 16 or 24: true colour.
  uint16_t bitCount = 24;
  std::vector<uint32_t> colors;  // 0xFFRRGGBB
  // width * height pixels, top row first: a colour index, or 0xFFRRGGBB for true colour.
  std::vector<uint32_t> pixels;

  uint32_t& at(int32_t x, int32_t y) { return pixels[static_cast<std::size_t>(y) * width + x]; }
  uint32_t at(int32_t x, int32_t y) const {
    return pixels[static_cast<std::size_t>(y) * width + x];
  }
};

// A raster of the given size and depth, all pixels index 0 or black, indexed colours black.
// None when the size is out of bounds.
std::optional<Raster> makeRaster(int32_t width, int32_t height, uint16_t bitCount);

// Decodes a Dib's info block and pixel buffer (what CreateDIBitmap does). Pixel data that the
// buffer does not hold decode as 0. None for sizes out of bounds, unknown bit counts or
// compressions, or RLE with top-down rows. 32-bit pixels decode to a 24-bit raster.
std::optional<Raster> dibDecode(const Dib& dib);

// The packed DIB of a raster (what GetDIBits gives): header, 2^n colour-table entries for 1, 4
// and 8 bits, RLE4 for 4 bits, RLE8 for 8 bits, uncompressed otherwise. None for a raster out
// of bounds or of another bit count.
std::optional<PackedDib> dibFromRaster(const Raster& raster);

}  // namespace venra::pictures
