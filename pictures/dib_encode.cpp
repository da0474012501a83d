// From a Raster to a packed DIB, in the order a display bitmap is asked for its bits: header,
// colour table, then the pixel data with their size.
#include <algorithm>

#include "engine/byte_codec.h"
#include "pictures/bmp_layout.h"
#include "pictures/raster.h"
#include "pictures/rle.h"

namespace venra::pictures {

using venra::engine::putLe16;

using venra::engine::putLe32;

namespace {

// The 1-bit and 4-bit cases OR their bits into bytes shared by several pixels, so the row must be
// all zeros beforehand; encodeRows provides that. At depths up to 8 the value is an index, not a
// colour.
void storePixel(uint8_t* row, int32_t x, uint16_t bitCount, uint32_t value) {
  uint8_t red = static_cast<uint8_t>(value >> 16);
  uint8_t green = static_cast<uint8_t>(value >> 8);
  uint8_t blue = static_cast<uint8_t>(value);
  switch (bitCount) {
    case 1:
      row[x >> 3] |= static_cast<uint8_t>((value & 1) << (7 - (x & 7)));
      break;
    case 4:
      row[x >> 1] |= static_cast<uint8_t>((value & 0x0F) << ((x & 1) ? 0 : 4));
      break;
    case 8:
      row[x] = static_cast<uint8_t>(value);
      break;
    case 16:  // x1r5g5b5
      // Keeps the top five bits of each channel: 255 becomes 31, which widen5 turns back into 255
      // on reading, while 100 becomes 12 and returns as 99.
      putLe16(row + 2 * x, static_cast<uint16_t>((red >> 3) << 10 | (green >> 3) << 5 | blue >> 3));
      break;
    default:  // 24: blue, green, red
      row[3 * x] = blue;
      row[3 * x + 1] = green;
      row[3 * x + 2] = red;
      break;
  }
}

// Uncompressed rows, bottom row first, each padded with zeros to whole 32-bit words.
std::vector<uint8_t> encodeRows(const Raster& raster) {
  std::size_t stride = static_cast<std::size_t>(bmp::rowBytes(raster.width, raster.bitCount));
  // The zeros serve twice, as row padding and as the blank bytes storePixel needs. Three 24-bit
  // pixels take 9 bytes in a stride of 12.
  std::vector<uint8_t> out(stride * static_cast<std::size_t>(raster.height), 0);
  for (int32_t y = 0; y < raster.height; ++y) {
    uint8_t* row = out.data() + static_cast<std::size_t>(raster.height - 1 - y) * stride;
    for (int32_t x = 0; x < raster.width; ++x) storePixel(row, x, raster.bitCount, raster.at(x, y));
  }
  return out;
}

// Applies the limits of makeRaster again, because a Raster's fields can be filled without it. The
// pixel count must match the sides, since encoding visits width times height pixels.
bool wellFormed(const Raster& raster) {
  bool depth = raster.bitCount == 1 || raster.bitCount == 4 || raster.bitCount == 8 ||
               raster.bitCount == 16 || raster.bitCount == 24;
  return depth && raster.width >= 1 && raster.height >= 1 && raster.width <= kMaxRasterSide &&
         raster.height <= kMaxRasterSide &&
         int64_t{raster.width} * raster.height <= kMaxRasterPixels &&
         raster.pixels.size() == static_cast<std::size_t>(raster.width) * raster.height;
}

}  // namespace

std::optional<PackedDib> dibFromRaster(const Raster& raster) {
  if (!wellFormed(raster)) return std::nullopt;
  uint16_t n = raster.bitCount;
  std::size_t headerBytes = bmp::infoBlockSizeFor(n);
  // Header fields not set below stay 0. That includes the used-colours field, so a reader such as
  // colorCountOf takes the count from the depth, for instance 256 for 8 bits.
  PackedDib block(headerBytes, 0);
  uint8_t* h = block.data();
  putLe32(h + bmp::kSize, bmp::kInfoHeaderSize);
  putLe32(h + bmp::kWidth, static_cast<uint32_t>(raster.width));
  // A positive height declares bottom-up rows, which is the order encodeRows produces.
  putLe32(h + bmp::kHeight, static_cast<uint32_t>(raster.height));
  putLe16(h + bmp::kPlanes, 1);
  putLe16(h + bmp::kBitCount, n);
  uint32_t compression = n == 4 ? bmp::kRle4 : n == 8 ? bmp::kRle8 : bmp::kRgb;
  putLe32(h + bmp::kCompression, compression);

  // Colour table: every entry the depth has, from the raster's colours, black beyond them.
  for (std::size_t i = 0; i < bmp::tableEntriesFor(n); ++i) {
    uint32_t color = i < raster.colors.size() ? raster.colors[i] : 0;
    uint8_t* e = h + bmp::kInfoHeaderSize + i * bmp::kColorEntrySize;
    e[bmp::kBlue] = static_cast<uint8_t>(color);
    e[bmp::kGreen] = static_cast<uint8_t>(color >> 8);
    e[bmp::kRed] = static_cast<uint8_t>(color >> 16);
  }

  std::vector<uint8_t> bits;
  if (compression == bmp::kRgb) {
    bits = encodeRows(raster);
  } else {
    bits = rleEncode(raster, compression == bmp::kRle4 ? RleDepth::kFour : RleDepth::kEight);
  }
  // dibWrite takes the length of the pixel data from this field, so it must equal the bytes
  // appended. It also has to be set before the insert, which may move the block and leave `h`
  // dangling.
  putLe32(h + bmp::kSizeImage, static_cast<uint32_t>(bits.size()));
  block.insert(block.end(), bits.begin(), bits.end());
  return block;
}

}  // namespace venra::pictures
