// RLE4 and RLE8 decoding and encoding of BMP pixel data.
#include "pictures/rle.h"

#include <algorithm>

namespace venra::pictures {

namespace {

constexpr uint8_t kEscape = 0;
constexpr uint8_t kEndOfLine = 0;
constexpr uint8_t kEndOfBitmap = 1;
constexpr uint8_t kDelta = 2;
constexpr uint8_t kFirstLiteralCount = 3;  // (0, n) with n below this is one of the codes above
constexpr int32_t kMaxCount = 255;

// Pixel of a run: RLE8 repeats the byte, RLE4 alternates its high and low nibble.
uint32_t runPixel(uint8_t value, int32_t i, RleDepth depth) {
  if (depth == RleDepth::kEight) return value;
  return (i & 1) ? (value & 0x0F) : (value >> 4);
}

// Pixel i of a literal that starts at `bytes`.
uint32_t literalPixel(const uint8_t* bytes, int32_t i, RleDepth depth) {
  if (depth == RleDepth::kEight) return bytes[i];
  uint8_t b = bytes[i / 2];
  return (i & 1) ? (b & 0x0F) : (b >> 4);
}

int32_t literalBytes(int32_t count, RleDepth depth) {
  int32_t bytes = depth == RleDepth::kEight ? count : (count + 1) / 2;
  return bytes + (bytes & 1);  // padded to a 16-bit boundary
}

// Writes position (x, row from the bottom) of the raster when it lies inside.
struct Cursor {
  Raster& raster;
  int32_t x = 0;
  int32_t row = 0;

  bool done() const { return row >= raster.height; }
  void put(int32_t dx, uint32_t value) { raster.at(x + dx, raster.height - 1 - row) = value; }
  // Pixels of a run of `count` starting here that still fall inside the row.
  int32_t visible(int32_t count) const { return std::clamp(raster.width - x, 0, count); }
  // Columns beyond the width are all alike: clamp so that positions cannot grow without bound.
  void advance(int32_t count) { x = std::min(x + count, raster.width); }
};

}  // namespace

void rleDecode(std::span<const uint8_t> stream, RleDepth depth, Raster& raster) {
  Cursor at{raster};
  std::size_t pos = 0;
  while (!at.done() && pos + 2 <= stream.size()) {
    uint8_t first = stream[pos];
    uint8_t second = stream[pos + 1];
    pos += 2;
    if (first != kEscape) {
      int32_t shown = at.visible(first);
      for (int32_t i = 0; i < shown; ++i) at.put(i, runPixel(second, i, depth));
      at.advance(first);
    } else if (second == kEndOfLine) {
      at.x = 0;
      ++at.row;
    } else if (second == kEndOfBitmap) {
      return;
    } else if (second == kDelta) {
      if (pos + 2 > stream.size()) return;
      at.advance(stream[pos]);
      at.row += stream[pos + 1];
      pos += 2;
    } else {
      int32_t count = second;
      std::size_t bytes = static_cast<std::size_t>(literalBytes(count, depth));
      // The padding byte may be missing at the very end; the pixels themselves may not.
      std::size_t needed = depth == RleDepth::kEight ? count : (count + 1) / 2;
      if (pos + needed > stream.size()) return;
      int32_t shown = at.visible(count);
      for (int32_t i = 0; i < shown; ++i) at.put(i, literalPixel(stream.data() + pos, i, depth));
      at.advance(count);
      pos += bytes;
    }
  }
}

namespace {

// Appends one row's pixels (already reduced to the depth) in encoded and literal runs.
class RowEncoder {
 public:
  RowEncoder(std::vector<uint8_t>& out, RleDepth depth) : out_(out), depth_(depth) {}

  void encode(const uint32_t* row, int32_t width) {
    int32_t i = 0;
    while (i < width) {
      int32_t run = 1;
      while (i + run < width && run < kMaxCount && row[i + run] == row[i]) ++run;
      if (run >= 2) {
        emitRun(run, row[i], row[i]);
        i += run;
        continue;
      }
      // A literal stretch lasts until two equal pixels start a run.
      int32_t length = 1;
      while (i + length < width && length < kMaxCount &&
             !(i + length + 1 < width && row[i + length] == row[i + length + 1])) {
        ++length;
      }
      emitLiteral(row + i, length);
      i += length;
    }
    out_.push_back(kEscape);
    out_.push_back(kEndOfLine);
  }

 private:
  void emitRun(int32_t count, uint32_t a, uint32_t b) {
    out_.push_back(static_cast<uint8_t>(count));
    out_.push_back(static_cast<uint8_t>(depth_ == RleDepth::kEight ? a : (a << 4 | b)));
  }

  void emitLiteral(const uint32_t* pixels, int32_t length) {
    if (length < kFirstLiteralCount) {
      // Too short for a literal: RLE4 takes two different pixels as one alternating run.
      if (depth_ == RleDepth::kFour && length == 2) {
        emitRun(2, pixels[0], pixels[1]);
      } else {
        for (int32_t i = 0; i < length; ++i) emitRun(1, pixels[i], 0);
      }
      return;
    }
    out_.push_back(kEscape);
    out_.push_back(static_cast<uint8_t>(length));
    std::size_t start = out_.size();
    if (depth_ == RleDepth::kEight) {
      for (int32_t i = 0; i < length; ++i) out_.push_back(static_cast<uint8_t>(pixels[i]));
    } else {
      for (int32_t i = 0; i < length; i += 2) {
        uint32_t low = i + 1 < length ? pixels[i + 1] : 0;
        out_.push_back(static_cast<uint8_t>(pixels[i] << 4 | low));
      }
    }
    if ((out_.size() - start) & 1) out_.push_back(0);
  }

  std::vector<uint8_t>& out_;
  RleDepth depth_;
};

}  // namespace

std::vector<uint8_t> rleEncode(const Raster& raster, RleDepth depth) {
  std::vector<uint8_t> out;
  uint32_t mask = depth == RleDepth::kEight ? 0xFF : 0x0F;
  std::vector<uint32_t> row(static_cast<std::size_t>(raster.width));
  RowEncoder encoder(out, depth);
  for (int32_t y = raster.height - 1; y >= 0; --y) {
    for (int32_t x = 0; x < raster.width; ++x) row[x] = raster.at(x, y) & mask;
    encoder.encode(row.data(), raster.width);
  }
  out.push_back(kEscape);
  out.push_back(kEndOfBitmap);
  return out;
}

}  // namespace venra::pictures
