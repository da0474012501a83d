// Picture files anyone can drop into the working directory: read arbitrary bytes as a BMP file,
// decode the pixels, and for small pictures check that writing and reading again gives the
// same picture.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <span>
#include <vector>

#include "pictures/dib.h"
#include "pictures/raster.h"

using namespace venra::pictures;

namespace {

constexpr int64_t kRoundTripPixels = 1 << 16;

void checkRoundTrip(const Raster& picture) {
  std::optional<PackedDib> packed = dibFromRaster(picture);
  if (!packed) std::abort();
  std::vector<uint8_t> file;
  PieceWriter toMemory = [&file](std::span<const uint8_t> piece) {
    file.insert(file.end(), piece.begin(), piece.end());
    return piece.size();
  };
  if (dibWrite(toMemory, *packed) != 1) std::abort();
  Dib again;
  if (dibReadBytes(again, file) != 0) std::abort();
  std::optional<Raster> back = dibDecode(again);
  if (!back || back->pixels != picture.pixels || back->colors != picture.colors) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  Dib dib;
  if (dibReadBytes(dib, std::span<const uint8_t>(data, size)) != 0) return 0;
  dibMakePalette(dib);
  std::optional<Raster> picture = dibDecode(dib);
  if (picture && int64_t{picture->width} * picture->height <= kRoundTripPixels) {
    checkRoundTrip(*picture);
  }
  dibRelease(dib);
  return 0;
}
