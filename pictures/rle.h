#pragma once
// Run-length encoded BMP pixel data (RLE8 for 8 bits, RLE4 for 4 bits per pixel).
//
// A stream of byte pairs: (n > 0, v) a run of n pixels, for RLE4 alternating the high and low
// nibble of v; (0, 0) end of line; (0, 1) end of bitmap; (0, 2, dx, dy) move right dx and up dy
// rows; (0, n >= 3) n literal pixels follow (bytes, or nibbles high first), padded to 16 bits.

#include <cstdint>
#include <span>
#include <vector>

#include "pictures/raster.h"

namespace venra::pictures {

enum class RleDepth : uint8_t { kFour = 4, kEight = 8 };

// Decodes `stream` into the indexed `raster` (bottom row first). Pixels outside the raster
// are dropped, pixels the stream never reaches keep their value; a truncated stream ends the
// picture there. Work is bounded by the stream's length.
void rleDecode(std::span<const uint8_t> stream, RleDepth depth, Raster& raster);

// Encodes the indexed `raster`: each row from the bottom, ended by end-of-line, then one
// end-of-bitmap. Indexes are taken modulo 2^depth.
std::vector<uint8_t> rleEncode(const Raster& raster, RleDepth depth);

}  // namespace venra::pictures
