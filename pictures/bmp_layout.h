#pragma once
// Byte layout of a BMP file as this program reads and writes it. All numbers little-endian.
//
//   file header (14)            info header (40), offsets from its start
//   0  2 bfType  "BM"           0  4 biSize (read: not examined, always taken as 40)
//   2  4 bfSize                 4  4 biWidth          20 4 biSizeImage
//   6  2 bfReserved1            8  4 biHeight (>0 bottom-up)  24 4 biXPelsPerMeter
//   8  2 bfReserved2            12 2 biPlanes         28 4 biYPelsPerMeter
//   10 4 bfOffBits              14 2 biBitCount       32 4 biClrUsed
//                               16 4 biCompression    36 4 biClrImportant
//   colour table at file offset 54: RGBQUAD entries (blue, green, red, reserved)
//   pixel data at bfOffBits: rows padded to 4 bytes, bottom row first

#include <cstddef>
#include <cstdint>

namespace venra::pictures::bmp {

inline constexpr std::size_t kFileHeaderSize = 14;
inline constexpr std::size_t kInfoHeaderSize = 40;
inline constexpr std::size_t kColorTableOffset = kFileHeaderSize + kInfoHeaderSize;  // 54
inline constexpr std::size_t kColorEntrySize = 4;
inline constexpr uint32_t kMaxColors = 256;

// File header fields.
inline constexpr std::size_t kType = 0;
inline constexpr std::size_t kFileSize = 2;
inline constexpr std::size_t kReserved1 = 6;
inline constexpr std::size_t kReserved2 = 8;
inline constexpr std::size_t kOffBits = 10;
inline constexpr uint16_t kTypeBM = 0x4D42;

// Info header fields, from the start of the info header.
inline constexpr std::size_t kSize = 0;
inline constexpr std::size_t kWidth = 4;
inline constexpr std::size_t kHeight = 8;
inline constexpr std::size_t kPlanes = 12;
inline constexpr std::size_t kBitCount = 14;
inline constexpr std::size_t kCompression = 16;
inline constexpr std::size_t kSizeImage = 20;
inline constexpr std::size_t kXPelsPerMeter = 24;
inline constexpr std::size_t kYPelsPerMeter = 28;
inline constexpr std::size_t kClrUsed = 32;
inline constexpr std::size_t kClrImportant = 36;

// biCompression values.
inline constexpr uint32_t kRgb = 0;
inline constexpr uint32_t kRle8 = 1;
inline constexpr uint32_t kRle4 = 2;

// Colour table entry bytes.
inline constexpr std::size_t kBlue = 0;
inline constexpr std::size_t kGreen = 1;
inline constexpr std::size_t kRed = 2;

// Bytes of one stored row: bits rounded up to whole 32-bit words.
inline constexpr uint64_t rowBytes(uint64_t width, uint32_t bitCount) {
  return (width * bitCount + 31) / 32 * 4;
}

// Colour-table entries written for a bit count: 2^n for 1, 4 and 8 bits, none above.
inline constexpr uint32_t tableEntriesFor(uint32_t bitCount) {
  return bitCount == 1 || bitCount == 4 || bitCount == 8 ? 1u << bitCount : 0u;
}

// Info header plus colour table as written for a bit count (48, 104, 1064 or 40 bytes).
inline constexpr std::size_t infoBlockSizeFor(uint32_t bitCount) {
  return kInfoHeaderSize + kColorEntrySize * tableEntriesFor(bitCount);
}

}  // namespace venra::pictures::bmp
