#pragma once
// Hand-made BMP files for tests: header fields set one by one, so that a test can state the
// odd value it is about.

#include <cstdint>
#include <optional>
#include <span>
#include <vector>

#include "engine/byte_codec.h"
#include "pictures/bmp_layout.h"
#include "pictures/dib.h"

namespace venra::pictures::bmptest {

struct FileSpec {
  int32_t width = 2;
  int32_t height = 2;
  uint16_t bitCount = 8;
  uint32_t compression = bmp::kRgb;
  uint32_t clrUsed = 0;
  uint32_t tableEntries = 0;    // entries actually stored from offset 54
  std::vector<uint8_t> pixels;  // stored from bfOffBits
  int64_t fileSize = -1;        // bfSize; -1: the written rule
  int64_t offBits = -1;         // bfOffBits; -1: right after the table
};

inline std::vector<uint8_t> makeFile(const FileSpec& s) {
  using venra::engine::putLe16;
  using venra::engine::putLe32;
  std::size_t tableBytes = s.tableEntries * bmp::kColorEntrySize;
  std::vector<uint8_t> out(bmp::kColorTableOffset + tableBytes, 0);
  uint32_t offBits =
      s.offBits >= 0 ? static_cast<uint32_t>(s.offBits) : static_cast<uint32_t>(out.size());
  uint32_t fileSize = s.fileSize >= 0 ? static_cast<uint32_t>(s.fileSize)
                                      : static_cast<uint32_t>(out.size() + s.pixels.size());
  out[0] = 'B';
  out[1] = 'M';
  putLe32(&out[bmp::kFileSize], fileSize);
  putLe32(&out[bmp::kOffBits], offBits);
  uint8_t* h = &out[bmp::kFileHeaderSize];
  putLe32(h + bmp::kSize, bmp::kInfoHeaderSize);
  putLe32(h + bmp::kWidth, static_cast<uint32_t>(s.width));
  putLe32(h + bmp::kHeight, static_cast<uint32_t>(s.height));
  putLe16(h + bmp::kPlanes, 1);
  putLe16(h + bmp::kBitCount, s.bitCount);
  putLe32(h + bmp::kCompression, s.compression);
  putLe32(h + bmp::kSizeImage, static_cast<uint32_t>(s.pixels.size()));
  putLe32(h + bmp::kClrUsed, s.clrUsed);
  // Colour entry i is (blue i, green 2i, red 3i): easy to recognise in a palette.
  for (uint32_t i = 0; i < s.tableEntries; ++i) {
    uint8_t* e = &out[bmp::kColorTableOffset + i * bmp::kColorEntrySize];
    e[bmp::kBlue] = static_cast<uint8_t>(i);
    e[bmp::kGreen] = static_cast<uint8_t>(2 * i);
    e[bmp::kRed] = static_cast<uint8_t>(3 * i);
  }
  if (offBits > out.size()) out.resize(offBits, 0xEE);  // a gap before the pixel data
  out.insert(out.end(), s.pixels.begin(), s.pixels.end());
  return out;
}

inline uint32_t tableColor(uint32_t i) {
  return 0xFF000000u | ((3 * i) & 0xFF) << 16 | ((2 * i) & 0xFF) << 8 | (i & 0xFF);
}

// dibWrite into memory, pieces recorded.
struct MemoryFile {
  std::vector<uint8_t> bytes;
  std::vector<std::size_t> pieces;
  PieceWriter writer() {
    return [this](std::span<const uint8_t> piece) {
      bytes.insert(bytes.end(), piece.begin(), piece.end());
      pieces.push_back(piece.size());
      return piece.size();
    };
  }
};

// The file dibWrite makes of a packed DIB; empty when there is none or writing fails.
inline std::vector<uint8_t> fileOf(const std::optional<PackedDib>& packed) {
  MemoryFile file;
  if (!packed || dibWrite(file.writer(), *packed) != 1) return {};
  return file.bytes;
}

}  // namespace venra::pictures::bmptest
