// Reading a BMP file into a Dib: file header, info header taken as 40 bytes, colour table from
// offset 54, pixel data from bfOffBits.
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>

#include "engine/byte_codec.h"
#include "pictures/bmp_layout.h"
#include "pictures/dib.h"
#include "platform/safe_file.h"

namespace venra::pictures {

using venra::engine::getLe16;

using venra::engine::getLe32;

namespace {

// Colour count of a picture from its info header, or nothing when the file is rejected.
// 16- and 24-bit pictures without biClrUsed have no colour table (count 0).
std::optional<uint32_t> colorCountOf(const uint8_t* info) {
  uint32_t used = getLe32(info + bmp::kClrUsed);
  if (used != 0) {
    if (used > bmp::kMaxColors) return std::nullopt;
    return used;
  }
  switch (getLe16(info + bmp::kBitCount)) {
    case 1:
      return 2;
    case 4:
      return 16;
    case 8:
      return 256;
    case 16:
    case 24:
      return 0;
    default:
      return std::nullopt;
  }
}

// Bytes of a file that dibReadBytes can use: header, largest colour table and pixel buffer.
uint64_t bytesWanted(std::span<const uint8_t> prefix) {
  constexpr uint64_t kLargestTableEnd =
      bmp::kColorTableOffset + bmp::kColorEntrySize * bmp::kMaxColors;
  if (prefix.size() < bmp::kColorTableOffset) return kLargestTableEnd;
  uint64_t offBits = getLe32(prefix.data() + bmp::kOffBits);
  uint64_t fileSize = getLe32(prefix.data() + bmp::kFileSize);
  return std::max(kLargestTableEnd, offBits + fileSize);
}

}  // namespace

int16_t dibReadBytes(Dib& dib, std::span<const uint8_t> file) {
  dibRelease(dib);
  if (file.size() < bmp::kColorTableOffset) return -1;
  const uint8_t* info = file.data() + bmp::kFileHeaderSize;
  std::optional<uint32_t> count = colorCountOf(info);
  if (!count) return -1;
  uint64_t tableBytes = uint64_t{*count} * bmp::kColorEntrySize;
  if (bmp::kColorTableOffset + tableBytes > file.size()) return -1;

  // bfSize minus info header and table: for a well-formed file 14 bytes more than the pixels.
  int64_t nominal = int64_t{getLe32(file.data() + bmp::kFileSize)} - int64_t{bmp::kInfoHeaderSize} -
                    static_cast<int64_t>(tableBytes);
  if (nominal < 1) return -1;
  uint64_t offBits = getLe32(file.data() + bmp::kOffBits);
  if (offBits > file.size()) return -1;
  std::size_t pixelBytes = static_cast<std::size_t>(
      std::min<uint64_t>(static_cast<uint64_t>(nominal), file.size() - offBits));

  dib.fileHeader.assign(file.begin(), file.begin() + bmp::kFileHeaderSize);
  dib.info.assign(info, info + bmp::kInfoHeaderSize);
  auto table = file.subspan(bmp::kColorTableOffset, static_cast<std::size_t>(tableBytes));
  dib.info.insert(dib.info.end(), table.begin(), table.end());
  auto data = file.subspan(static_cast<std::size_t>(offBits), pixelBytes);
  dib.pixels.assign(data.begin(), data.end());
  dib.colorCount = static_cast<uint16_t>(*count);
  return 0;
}

int16_t dibRead(Dib& dib, const char* fileName) {
  dibRelease(dib);
  // A FIFO of that name cannot hang the program; only regular files count.
  const venra::platform::SafeFile file = venra::platform::openForReading(fileName);
  const int fd = file.fd();
  if (fd < 0) return -1;
  struct stat st {};
  if (fstat(fd, &st) != 0) return -1;
  uint64_t fileSize = static_cast<uint64_t>(st.st_size);
  // Read the header first, then as far as the header says the file is of use.
  std::vector<uint8_t> bytes;
  uint64_t wanted = std::min<uint64_t>(fileSize, bytesWanted({}));
  while (bytes.size() < wanted) {
    std::size_t have = bytes.size();
    bytes.resize(static_cast<std::size_t>(wanted));
    ssize_t got = pread(fd, bytes.data() + have, bytes.size() - have, static_cast<off_t>(have));
    if (got <= 0) {
      bytes.resize(have);
      break;
    }
    bytes.resize(have + static_cast<std::size_t>(got));
    if (bytes.size() == wanted) wanted = std::min<uint64_t>(fileSize, bytesWanted(bytes));
  }
  return dibReadBytes(dib, bytes);
}

}  // namespace venra::pictures
