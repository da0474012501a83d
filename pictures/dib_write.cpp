// Writing a packed DIB as a BMP file: the file header made from the packed header, then the
// block in pieces.
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>

#include "engine/byte_codec.h"
#include "pictures/bmp_layout.h"
#include "pictures/dib.h"

namespace venra::pictures {

using venra::engine::getLe16;
using venra::engine::getLe32;
using venra::engine::putLe16;

using venra::engine::putLe32;

int16_t dibWrite(const PieceWriter& write, std::span<const uint8_t> packed) {
  if (packed.size() < bmp::kInfoHeaderSize) return 0;
  uint64_t headerBytes = bmp::infoBlockSizeFor(getLe16(packed.data() + bmp::kBitCount));
  uint64_t imageBytes = getLe32(packed.data() + bmp::kSizeImage);
  uint64_t total = headerBytes + imageBytes;
  // Never read beyond the block, and never write a bfSize that does not fit its field.
  if (total > packed.size() || bmp::kFileHeaderSize + total > UINT32_MAX) return 0;

  std::array<uint8_t, bmp::kFileHeaderSize> fileHeader{};
  putLe16(fileHeader.data() + bmp::kType, bmp::kTypeBM);
  putLe32(fileHeader.data() + bmp::kFileSize, static_cast<uint32_t>(bmp::kFileHeaderSize + total));
  putLe32(fileHeader.data() + bmp::kOffBits,
          static_cast<uint32_t>(bmp::kFileHeaderSize + headerBytes));
  if (write(fileHeader) != fileHeader.size()) return 0;

  auto rest = packed.first(static_cast<std::size_t>(total));
  while (!rest.empty()) {
    auto piece = rest.first(std::min(rest.size(), kWritePieceSize));
    if (write(piece) != piece.size()) return 0;
    rest = rest.subspan(piece.size());
  }
  return 1;
}

int16_t dibWrite(int fd, std::span<const uint8_t> packed) {
  return dibWrite(
      [fd](std::span<const uint8_t> piece) -> std::size_t {
        ssize_t written;
        do {
          written = ::write(fd, piece.data(), piece.size());
        } while (written < 0 && errno == EINTR);
        return written < 0 ? 0 : static_cast<std::size_t>(written);
      },
      packed);
}

}  // namespace venra::pictures
