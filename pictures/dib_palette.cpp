// The logical palette made from a Dib's colour table, and releasing a Dib.
#include "engine/byte_codec.h"
#include "pictures/bmp_layout.h"
#include "pictures/dib.h"

namespace venra::pictures {

using venra::engine::putLe16;

namespace {
constexpr uint16_t kPaletteVersion = 0x0300;
constexpr std::size_t kPaletteHeaderSize = 4;
}  // namespace

// Both results are built in locals and moved in at the end, so a null return leaves an earlier
// palette and block as they were.
const Palette* dibMakePalette(Dib& dib) {
  std::size_t count = dib.colorCount;
  if (count == 0 || dib.info.size() < bmp::kInfoHeaderSize + count * bmp::kColorEntrySize) {
    return nullptr;
  }
  // With 256 colours the block has 4 + 4 * 256 = 1028 bytes; the fourth byte of each entry stays
  // 0.
  std::vector<uint8_t> block(kPaletteHeaderSize + 4 * count, 0);
  putLe16(block.data(), kPaletteVersion);
  putLe16(block.data() + 2, static_cast<uint16_t>(count));
  Palette palette;
  palette.colors.reserve(count);
  for (std::size_t i = 0; i < count; ++i) {
    const uint8_t* entry = dib.info.data() + bmp::kInfoHeaderSize + i * bmp::kColorEntrySize;
    uint8_t* out = block.data() + kPaletteHeaderSize + 4 * i;
    out[0] = entry[bmp::kRed];
    out[1] = entry[bmp::kGreen];
    out[2] = entry[bmp::kBlue];
    palette.colors.push_back(0xFF000000u | uint32_t{out[0]} << 16 | uint32_t{out[1]} << 8 | out[2]);
  }
  dib.logicalPalette = std::move(block);
  dib.palette = std::move(palette);
  // The pointer refers to the palette inside `dib`, so it ends with dibRelease or with the Dib
  // itself.
  return &*dib.palette;
}

void dibRelease(Dib& dib) {
  dib.info = {};
  dib.pixels = {};
  dib.logicalPalette = {};
  dib.fileHeader = {};
  // A fresh Dib has a null deleter, which reset does not call while the pointer is null too.
  dib.bitmap.reset();
  dib.palette.reset();
  dib.colorCount = 0;
  dib.paletteFlag = 0;
}

}  // namespace venra::pictures
