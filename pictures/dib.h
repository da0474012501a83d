#pragma once
// The in-memory picture (Dib) and the BMP file reader and writer.
//
// Readers take the file's bytes; dibRead(Dib&, fileName) is the edge that opens a file.
// Results: dibRead 0 on success and -1 on failure; dibWrite 1 when all was written, else 0.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <vector>

namespace venra::pictures {

// The displayable image made from a Dib; defined by the display side (dib_qt.h).
struct DeviceBitmap;
using DeviceBitmapPtr = std::unique_ptr<DeviceBitmap, void (*)(DeviceBitmap*)>;

// A palette object: the colours of the logical palette, each 0xFFRRGGBB.
struct Palette {
  std::vector<uint32_t> colors;
};

// Every member is present and owned, or none (an empty block, a null pointer, no palette).
struct Dib {
  std::vector<uint8_t> info;            // 40-byte info header, then the colour table
  std::vector<uint8_t> pixels;          // pixel data as stored from bfOffBits on
  std::vector<uint8_t> logicalPalette;  // version 0x0300, count, then red, green, blue, 0
  std::vector<uint8_t> fileHeader;      // the 14 bytes as read
  DeviceBitmapPtr bitmap{nullptr, nullptr};
  std::optional<Palette> palette;
  uint16_t colorCount = 0;   // colour-table entries: 0 (true colour without table) ... 256
  uint16_t paletteFlag = 0;  // 1 when the picture has more than 16 colours
};

// Info header, colour table and pixel data, as they follow the file header in a BMP file.
using PackedDib = std::vector<uint8_t>;

// Reads a BMP file's bytes into `dib` (released first). On failure `dib` is left empty.
// The pixel buffer is sized from bfSize but never larger than the bytes from bfOffBits to the
// end; what a short file does not fill is never read.
int16_t dibReadBytes(Dib& dib, std::span<const uint8_t> file);

// Opens the regular file `fileName` and reads it as dibReadBytes does.
int16_t dibRead(Dib& dib, const char* fileName);

// Builds the logical-palette block and the palette object from the colour table. None for a
// picture without colour table.
const Palette* dibMakePalette(Dib& dib);

// Releases every member and clears the flags; the Dib is empty afterwards.
void dibRelease(Dib& dib);

// Writes one piece and returns the number of bytes it wrote.
using PieceWriter = std::function<std::size_t(std::span<const uint8_t>)>;

// Largest piece handed to the writer at once.
inline constexpr std::size_t kWritePieceSize = 32768;

// Writes the file header and `packed` in pieces of at most kWritePieceSize bytes; 0 on the
// first short write (what was written stays), and 0 without writing when `packed` is shorter
// than its own header says.
int16_t dibWrite(const PieceWriter& write, std::span<const uint8_t> packed);

// The same into an open file descriptor, which stays open.
int16_t dibWrite(int fd, std::span<const uint8_t> packed);

}  // namespace venra::pictures
