// From a Dib to a Raster: header checks, colour table and the stored pixel formats.
#include <algorithm>

#include "engine/byte_codec.h"
#include "pictures/bmp_layout.h"
#include "pictures/raster.h"
#include "pictures/rle.h"

namespace venra::pictures {

using venra::engine::getLe16;

using venra::engine::getLe32;

namespace {

constexpr uint32_t kOpaque = 0xFF000000u;

uint32_t rgb(uint32_t red, uint32_t green, uint32_t blue) {
  return kOpaque | red << 16 | green << 8 | blue;
}

// 5-bit channel to 8 bits, so that 31 becomes 255.
uint32_t widen5(uint32_t v) { return (v << 3) | (v >> 2); }

// One stored pixel of an uncompressed row; `row` holds at least the bytes of pixel x.
uint32_t storedPixel(const uint8_t* row, int32_t x, uint16_t bitCount) {
  switch (bitCount) {
    case 1:
      // Pixels are packed from the high bit down: x = 10 reads byte 1 with a shift of 7 - 2 = 5.
      return (row[x >> 3] >> (7 - (x & 7))) & 1;
    case 4:
      return (x & 1) ? (row[x >> 1] & 0x0F) : (row[x >> 1] >> 4);
    case 8:
      return row[x];
    case 16: {
      uint32_t v = venra::engine::getLe16(row + 2 * x);  // x1r5g5b5
      // For example, 0x7C00 holds red 31 and nothing else, and comes out as 0xFFFF0000.
      return rgb(widen5((v >> 10) & 31), widen5((v >> 5) & 31), widen5(v & 31));
    }
    case 24:
      return rgb(row[3 * x + 2], row[3 * x + 1], row[3 * x]);
    default:
      return rgb(row[4 * x + 2], row[4 * x + 1], row[4 * x]);  // 32: b, g, r, unused
  }
}

// Walks the rows in stored order and picks the raster row each belongs to. Depths up to 8 yield
// colour-table indexes, the higher ones finished 0xFFRRGGBB values.
void decodeRows(std::span<const uint8_t> data, bool bottomUp, uint16_t bitCount, Raster& raster) {
  std::size_t stride = static_cast<std::size_t>(bmp::rowBytes(raster.width, bitCount));
  std::vector<uint8_t> padded(stride);
  for (int32_t r = 0; r < raster.height; ++r) {
    std::size_t start = static_cast<std::size_t>(r) * stride;
    if (start >= data.size()) break;  // rows the buffer does not hold stay 0
    const uint8_t* row = data.data() + start;
    // A row cut off by the end of the data is completed with zeros in a scratch row, because
    // storedPixel does no bounds check. With a stride of 8 and 5 bytes left, bytes 5 to 7 read as
    // 0.
    if (data.size() - start < stride) {
      std::fill(padded.begin(), padded.end(), 0);
      std::copy(data.begin() + start, data.end(), padded.begin());
      row = padded.data();
    }
    // In a bottom-up picture of height 3, stored row 0 lands in raster row 2.
    int32_t y = bottomUp ? raster.height - 1 - r : r;
    for (int32_t x = 0; x < raster.width; ++x) raster.at(x, y) = storedPixel(row, x, bitCount);
  }
}

// Relies on dibDecode having checked that the info block holds colorCount entries. If the table is
// shorter than the depth allows, the remaining colours keep the opaque black set by makeRaster.
void fillColors(const Dib& dib, Raster& raster) {
  std::size_t entries = std::min<std::size_t>(raster.colors.size(), dib.colorCount);
  for (std::size_t i = 0; i < entries; ++i) {
    const uint8_t* e = dib.info.data() + bmp::kInfoHeaderSize + i * bmp::kColorEntrySize;
    raster.colors[i] = rgb(e[bmp::kRed], e[bmp::kGreen], e[bmp::kBlue]);
  }
}

}  // namespace

std::optional<Raster> makeRaster(int32_t width, int32_t height, uint16_t bitCount) {
  if (width < 1 || height < 1 || width > kMaxRasterSide || height > kMaxRasterSide ||
      int64_t{width} * height > kMaxRasterPixels) {
    return std::nullopt;
  }
  Raster raster;
  raster.width = width;
  raster.height = height;
  raster.bitCount = bitCount;
  raster.colors.assign(bmp::tableEntriesFor(bitCount), kOpaque);
  // Pixels the picture data never reaches keep this start value: index 0 for table depths, opaque
  // black for true colour.
  raster.pixels.assign(static_cast<std::size_t>(width) * height, bitCount <= 8 ? 0 : kOpaque);
  return raster;
}

std::optional<Raster> dibDecode(const Dib& dib) {
  // A picture with 256 colours, for instance, needs 40 + 256 * 4 = 1064 bytes here.
  if (dib.info.size() < bmp::kInfoHeaderSize + std::size_t{dib.colorCount} * bmp::kColorEntrySize) {
    return std::nullopt;
  }
  const uint8_t* h = dib.info.data();
  auto width = static_cast<int32_t>(getLe32(h + bmp::kWidth));
  auto height = static_cast<int32_t>(getLe32(h + bmp::kHeight));
  uint16_t bitCount = getLe16(h + bmp::kBitCount);
  uint32_t compression = getLe32(h + bmp::kCompression);

  bool known = bitCount == 1 || bitCount == 4 || bitCount == 8 || bitCount == 16 ||
               bitCount == 24 || bitCount == 32;
  bool rle =
      (compression == bmp::kRle8 && bitCount == 8) || (compression == bmp::kRle4 && bitCount == 4);
  if (!known || (compression != bmp::kRgb && !rle)) return std::nullopt;
  // A negative height stores the rows top-down; the run-length formats have no such form.
  bool bottomUp = height > 0;
  // INT32_MIN has no positive counterpart, so it must go before the negation below. A height of 0
  // passes this line and is refused by makeRaster.
  if (!bottomUp && (rle || height == INT32_MIN)) return std::nullopt;

  // A 32-bit picture becomes a 24-bit raster, as its fourth byte is dropped. decodeRows still
  // receives the stored depth, since the stride and pixel offsets depend on it.
  std::optional<Raster> raster =
      makeRaster(width, bottomUp ? height : -height, bitCount == 32 ? 24 : bitCount);
  if (!raster) return std::nullopt;
  fillColors(dib, *raster);
  if (rle) {
    rleDecode(dib.pixels, bitCount == 8 ? RleDepth::kEight : RleDepth::kFour, *raster);
  } else {
    decodeRows(dib.pixels, bottomUp, bitCount, *raster);
  }
  return raster;
}

}  // namespace venra::pictures
