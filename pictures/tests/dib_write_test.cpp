/*
 * Checks byte by byte what dibWrite puts into a BMP file, and when it gives up. The exact-byte
 * tests turn a Raster into a packed block with dibFromRaster and compare the resulting file with
 * one assembled by hand from headers(), table() and literal pixel bytes. The others call dibWrite
 * directly with a piece writer or a file descriptor, to see how the output is split, where a short
 * write stops it and which blocks it refuses. Mind the return values: dibWrite gives 1 for
 * success, dibRead gives 0.
 */
#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <fstream>
#include <iterator>

#include "engine/byte_codec.h"
#include "pictures/dib.h"
#include "pictures/raster.h"
#include "pictures/tests/bmp_builder.h"
#include "testsupport/temp_dir.h"

namespace venra::pictures::test {

namespace {

using venra::engine::getLe16;

using venra::engine::getLe32;

std::vector<uint8_t> written(const Raster& picture) {
  return bmptest::fileOf(dibFromRaster(picture));
}

// File header and info header of a written file: "BM", bfSize, 0, 0, bfOffBits, then 40,
// width, height, 1 plane, the bit count, compression and image size; the rest 0.
std::vector<uint8_t> headers(uint32_t fileSize, uint32_t offBits, int32_t width, int32_t height,
                             uint16_t bitCount, uint32_t compression, uint32_t imageSize) {
  // 14 bytes of file header and 40 of info header. The count of used colours at offset 46 stays 0,
  // which in a BMP means the full table for the bit count.
  std::vector<uint8_t> h(54, 0);
  h[0] = 'B';
  h[1] = 'M';
  venra::engine::putLe32(&h[2], fileSize);
  venra::engine::putLe32(&h[10], offBits);
  venra::engine::putLe32(&h[14], 40);
  venra::engine::putLe32(&h[18], static_cast<uint32_t>(width));
  venra::engine::putLe32(&h[22], static_cast<uint32_t>(height));
  venra::engine::putLe16(&h[26], 1);
  venra::engine::putLe16(&h[28], bitCount);
  venra::engine::putLe32(&h[30], compression);
  venra::engine::putLe32(&h[34], imageSize);
  return h;
}

std::vector<uint8_t> concat(std::vector<uint8_t> a, const std::vector<uint8_t>& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

// The colour table of `entries` entries with entry i = colours[i], black beyond.
std::vector<uint8_t> table(std::size_t entries, std::vector<uint32_t> colours) {
  // An entry is stored as blue, green, red, 0, so 0xFF102030 becomes 0x30, 0x20, 0x10, 0 and the
  // top byte is dropped. `colours` must not be longer than `entries`, because the loop writes by
  // its size.
  std::vector<uint8_t> t(4 * entries, 0);
  for (std::size_t i = 0; i < colours.size(); ++i) {
    t[4 * i] = static_cast<uint8_t>(colours[i]);
    t[4 * i + 1] = static_cast<uint8_t>(colours[i] >> 8);
    t[4 * i + 2] = static_cast<uint8_t>(colours[i] >> 16);
  }
  return t;
}

TEST(DibWrite, OneBitFile) {
  Raster r = *makeRaster(3, 2, 1);
  r.colors = {0xFF000000, 0xFFFFFFFF};
  r.pixels = {1, 0, 1,   // top
              0, 1, 1};  // bottom, stored first
  // The pixels start at 14 + 40 + 2 * 4 = 62. A row of three bits is padded to four bytes, so two
  // rows take 8 and the file 70. The first pixel is the highest bit: 1, 0, 1 gives 0xA0.
  std::vector<uint8_t> expected = concat(headers(70, 62, 3, 2, 1, 0, 8), table(2, r.colors));
  expected = concat(expected, {0x60, 0, 0, 0, 0xA0, 0, 0, 0});
  EXPECT_EQ(written(r), expected);
}

TEST(DibWrite, FourBitFileIsRle4) {
  Raster r = *makeRaster(5, 2, 4);
  r.colors[1] = 0xFF102030;
  r.pixels = {1, 2, 3, 4, 5, 7, 7, 7, 7, 7};
  // The bottom row is one run, 5 times nibble 7, then 0, 0 for end of line. The top row is a
  // literal of five nibbles in three bytes, plus a pad byte to keep the stream even. With its end
  // of line and the end mark 0, 1 that makes 2 + 2 + 6 + 2 + 2 = 14.
  std::vector<uint8_t> bits = {5, 0x77, 0, 0, 0, 5, 0x12, 0x34, 0x50, 0, 0, 0, 0, 1};
  std::vector<uint8_t> expected =
      concat(headers(14 + 104 + 14, 118, 5, 2, 4, 2, 14), table(16, {0xFF000000, 0xFF102030}));
  EXPECT_EQ(written(r), concat(expected, bits));
}

TEST(DibWrite, EightBitFileIsRle8) {
  Raster r = *makeRaster(4, 2, 8);
  r.colors[255] = 0xFFABCDEF;
  r.pixels = {9, 9, 9, 9, 1, 2, 3, 3};
  std::vector<uint8_t> bits = {1, 1, 1, 2, 2, 3, 0, 0, 4, 9, 0, 0, 0, 1};
  std::vector<uint32_t> palette(r.colors.begin(), r.colors.end());
  std::vector<uint8_t> expected =
      concat(headers(14 + 1064 + 14, 1078, 4, 2, 8, 1, 14), table(256, palette));
  EXPECT_EQ(written(r), concat(expected, bits));
}

TEST(DibWrite, TrueColourFilesHaveNoTable) {
  Raster r24 = *makeRaster(2, 1, 24);
  r24.pixels = {0xFFFF0000, 0xFF123456};
  // Two pixels of three bytes make 6, padded to 8.
  EXPECT_EQ(written(r24),
            concat(headers(62, 54, 2, 1, 24, 0, 8), {0, 0, 0xFF, 0x56, 0x34, 0x12, 0, 0}));
  Raster r16 = *makeRaster(1, 1, 16);
  r16.pixels = {0xFFFF0000};  // red: x1r5g5b5 0x7C00
  EXPECT_EQ(written(r16), concat(headers(58, 54, 1, 1, 16, 0, 4), {0x00, 0x7C, 0, 0}));
}

TEST(DibWrite, LargePictureInPiecesEqualsOneWrite) {
  Raster r = *makeRaster(200, 100, 24);  // 60000 bytes of pixels
  for (std::size_t i = 0; i < r.pixels.size(); ++i) r.pixels[i] = static_cast<uint32_t>(i * 977);
  PackedDib packed = *dibFromRaster(r);
  bmptest::MemoryFile file;
  ASSERT_EQ(dibWrite(file.writer(), packed), 1);
  // The file header goes out alone, then the 40 + 60000 bytes of the packed block in pieces of at
  // most 32768.
  EXPECT_EQ(file.pieces, (std::vector<std::size_t>{14, 32768, 60040 - 32768}));
  std::vector<uint8_t> fileHeader = headers(14 + 40 + 60000, 54, 200, 100, 24, 0, 60000);
  fileHeader.resize(14);
  EXPECT_EQ(file.bytes, concat(fileHeader, packed));
}

TEST(DibWrite, StopsAtTheFirstShortWrite) {
  PackedDib packed = *dibFromRaster(*makeRaster(200, 100, 24));
  // One round for each of the three pieces; the chosen one is reported a byte short. The call
  // count shows that no further piece is tried after it.
  for (std::size_t failing : {0, 1, 2}) {
    std::size_t calls = 0;
    std::vector<uint8_t> out;
    PieceWriter writer = [&](std::span<const uint8_t> piece) -> std::size_t {
      std::size_t n = calls++ == failing ? piece.size() - 1 : piece.size();
      out.insert(out.end(), piece.begin(), piece.begin() + static_cast<std::ptrdiff_t>(n));
      return n;
    };
    EXPECT_EQ(dibWrite(writer, packed), 0) << "piece " << failing;
    EXPECT_EQ(calls, failing + 1);
  }
}

TEST(DibWrite, RefusesABlockShorterThanItsHeaderSays) {
  PackedDib packed = *dibFromRaster(*makeRaster(4, 4, 8));
  packed.pop_back();
  bmptest::MemoryFile file;
  EXPECT_EQ(dibWrite(file.writer(), packed), 0);
  // 39 bytes cannot even hold the info header. Both refusals must come before the first write, so
  // the file stays empty.
  EXPECT_EQ(dibWrite(file.writer(), std::span<const uint8_t>(packed).first(39)), 0);
  EXPECT_TRUE(file.bytes.empty());
}

TEST(DibWrite, IntoAnOpenFileThatStaysOpen) {
  venra::test::TempDir dir;
  Raster r = *makeRaster(3, 3, 8);
  r.pixels = {1, 2, 3, 4, 5, 6, 7, 8, 9};
  PackedDib packed = *dibFromRaster(r);
  int fd = open("BMP7.bmp", O_WRONLY | O_CREAT | O_TRUNC, 0644);
  ASSERT_GE(fd, 0);
  EXPECT_EQ(dibWrite(fd, packed), 1);
  EXPECT_EQ(write(fd, "", 0), 0);  // still open
  close(fd);
  Dib dib;
  ASSERT_EQ(dibRead(dib, "BMP7.bmp"), 0);
  EXPECT_EQ(dibDecode(dib)->pixels, r.pixels);
  EXPECT_EQ(dibWrite(-1, packed), 0);
}

}  // namespace

}  // namespace venra::pictures::test
