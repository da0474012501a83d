/*
 * Checks that a Raster survives the way into a BMP file and back, and which headers and rasters
 * are turned down. The round trip runs from samplePicture through dibFromRaster, a file image in
 * memory, dibReadBytes and dibDecode, and compares depth, colours and pixels at the end.
 * Hand-built files from makeFile cover layouts that dibFromRaster does not produce, such as 32-bit
 * or top-down rows. Reading and decoding judge separately: dibReadBytes can succeed on a header
 * that dibDecode then refuses with an empty optional.
 */
#include "pictures/raster.h"

#include <gtest/gtest.h>

#include "engine/byte_codec.h"
#include "pictures/bmp_layout.h"
#include "pictures/tests/bmp_builder.h"

namespace venra::pictures::test {

namespace {

using bmptest::FileSpec;

using bmptest::makeFile;

// A picture with every index of the depth or varied colours; 16-bit colours are exact in 5
// bits per channel.
Raster samplePicture(int32_t width, int32_t height, uint16_t bitCount) {
  Raster r = *makeRaster(width, height, bitCount);
  for (std::size_t i = 0; i < r.colors.size(); ++i) {
    r.colors[i] = bmptest::tableColor(static_cast<uint32_t>(i));
  }
  for (int32_t y = 0; y < height; ++y) {
    for (int32_t x = 0; x < width; ++x) {
      uint32_t v = static_cast<uint32_t>(x * 31 + y * 17 + (x / 4) * (y % 3));
      if (bitCount <= 8) {
        // For indexed depths the pixel is a table index and must stay below 2^bitCount, so 40
        // becomes 0 at 1 bit and 8 at 4 bits.
        r.at(x, y) = v % (1u << bitCount);
      } else if (bitCount == 16) {
        // Widens five bits to eight by repeating the top three at the bottom: 31 gives 248 + 7 =
        // 255 and 16 gives 128 + 4 = 132. Storing five bits drops just those added ones, so the
        // comparison after the round trip can be exact.
        auto c = [](uint32_t five) { return (five << 3) | (five >> 2); };
        r.at(x, y) = 0xFF000000u | c(v % 32) << 16 | c(v / 3 % 32) << 8 | c(v / 7 % 32);
      } else {
        // The product wraps at 32 bits, which is well defined for unsigned values. The top byte is
        // set to 0xFF because decoded true-colour pixels carry it too.
        r.at(x, y) = 0xFF000000u | (v * 2654435761u & 0xFFFFFF);
      }
    }
  }
  return r;
}

Dib readBack(const PackedDib& packed) {
  Dib dib;
  EXPECT_EQ(dibReadBytes(dib, bmptest::fileOf(packed)), 0);
  return dib;
}

TEST(Raster, EveryDepthRoundTripsThroughAFile) {
  for (uint16_t bitCount : {1, 4, 8, 16, 24}) {
    // These widths leave rows that need padding: 33 pixels of 1 bit take 5 bytes, stored as 8, and
    // 3 pixels of 24 bits take 9, stored as 12.
    for (int32_t width : {1, 3, 7, 9, 33}) {
      Raster picture = samplePicture(width, 5, bitCount);
      std::optional<PackedDib> packed = dibFromRaster(picture);
      ASSERT_TRUE(packed);
      Dib dib = readBack(*packed);
      std::optional<Raster> back = dibDecode(dib);
      ASSERT_TRUE(back) << bitCount << " bits, width " << width;
      EXPECT_EQ(back->bitCount, bitCount);
      EXPECT_EQ(back->colors, picture.colors);
      EXPECT_EQ(back->pixels, picture.pixels) << bitCount << " bits, width " << width;
    }
  }
}

TEST(Raster, DecodesTopDownAnd32BitRows) {
  // Two rows of 32-bit pixels (blue, green, red, unused), stored top row first.
  std::vector<uint8_t> file = makeFile({.width = 1,
                                        .height = -2,
                                        .bitCount = 32,
                                        .clrUsed = 1,
                                        .tableEntries = 1,
                                        .pixels = {0x10, 0x20, 0x30, 0x99, 0x01, 0x02, 0x03, 0}});
  Dib dib;
  ASSERT_EQ(dibReadBytes(dib, file), 0);
  std::optional<Raster> r = dibDecode(dib);
  ASSERT_TRUE(r);
  // 32-bit pixels are decoded to a 24-bit raster: the fourth byte, 0x99 here, is dropped and 0xFF
  // put in its place. The one table entry also has to be skipped, or the pixels would be read four
  // bytes too early.
  EXPECT_EQ(r->bitCount, 24);
  EXPECT_EQ(r->pixels, (std::vector<uint32_t>{0xFF302010, 0xFF030201}));
}

TEST(Raster, MissingPixelsAndColoursDecodeAsZeroAndBlack) {
  // 8 bits, 2 colours: index 5 has no colour entry; the buffer holds one row of two.
  std::vector<uint8_t> file = makeFile({.width = 3,
                                        .height = 2,
                                        .bitCount = 8,
                                        .clrUsed = 2,
                                        .tableEntries = 2,
                                        .pixels = {1, 5, 1}});
  Dib dib;
  ASSERT_EQ(dibReadBytes(dib, file), 0);
  std::optional<Raster> r = dibDecode(dib);
  ASSERT_TRUE(r);
  // The three bytes given are the bottom row, which is stored first; the top row has no data and
  // reads as 0. Index 5 is kept as it is, and the colours are filled up with black to 256 entries
  // so that it can be looked up.
  EXPECT_EQ(r->pixels, (std::vector<uint32_t>{0, 0, 0, 1, 5, 1}));
  ASSERT_EQ(r->colors.size(), 256u);
  EXPECT_EQ(r->colors[1], bmptest::tableColor(1));
  EXPECT_EQ(r->colors[5], 0xFF000000u);
}

TEST(Raster, UndecodableHeadersGiveNone) {
  struct Case {
    const char* what;
    FileSpec spec;
  };
  // Fields not named keep FileSpec's defaults, so each case is meant to fail for the reason in its
  // label. The most negative height has no positive counterpart in 32 bits, so it cannot simply be
  // negated. 20000 * 20000 is 400 million pixels. RLE data runs from the bottom up, which rules
  // out a negative height.
  const Case cases[] = {
      {"width 0", {.width = 0, .bitCount = 24, .pixels = {0, 1, 0, 0}}},
      {"negative width", {.width = -4, .bitCount = 24, .pixels = {0, 1, 0, 0}}},
      {"height 0", {.height = 0, .bitCount = 24, .pixels = {0, 1, 0, 0}}},
      {"too wide", {.width = 40000, .bitCount = 24, .pixels = {0, 1, 0, 0}}},
      {"too many pixels",
       {.width = 20000, .height = 20000, .bitCount = 24, .pixels = {0, 1, 0, 0}}},
      {"most negative height", {.height = INT32_MIN, .bitCount = 24, .pixels = {0, 1, 0, 0}}},
      {"bit count 2", {.bitCount = 2, .clrUsed = 4, .tableEntries = 4, .pixels = {0, 1, 0, 0}}},
      {"RLE8 with 4 bits",
       {.bitCount = 4, .compression = bmp::kRle8, .tableEntries = 16, .pixels = {0, 1, 0, 0}}},
      {"RLE4 with 8 bits",
       {.bitCount = 8, .compression = bmp::kRle4, .tableEntries = 256, .pixels = {0, 1, 0, 0}}},
      {"bit fields", {.bitCount = 16, .compression = 3, .pixels = {0, 1, 0, 0}}},
      {"RLE top-down",
       {.height = -2,
        .bitCount = 8,
        .compression = bmp::kRle8,
        .tableEntries = 256,
        .pixels = {0, 1, 0, 0}}},
  };
  for (const Case& c : cases) {
    Dib dib;
    // Reading has to succeed first, otherwise the refusal below would not come from the decoder.
    ASSERT_EQ(dibReadBytes(dib, makeFile(c.spec)), 0) << c.what;
    EXPECT_FALSE(dibDecode(dib)) << c.what;
  }
  EXPECT_FALSE(dibDecode(Dib{}));
}

TEST(Raster, WritingRefusesWhatCannotBeRead) {
  Raster wrongSize = *makeRaster(4, 4, 8);
  // 15 pixels for a 4 x 4 raster.
  wrongSize.pixels.pop_back();
  Raster depth32 = *makeRaster(2, 2, 24);
  // 32 bits can be read but not written; dibDecode itself never hands out that depth in these
  // tests.
  depth32.bitCount = 32;
  EXPECT_FALSE(dibFromRaster(wrongSize));
  EXPECT_FALSE(dibFromRaster(depth32));
  EXPECT_FALSE(dibFromRaster(Raster{}));
  // The largest side is itself allowed; one more is refused.
  EXPECT_FALSE(makeRaster(kMaxRasterSide + 1, 1, 24));
  EXPECT_TRUE(makeRaster(kMaxRasterSide, 1, 24));
}

}  // namespace

}  // namespace venra::pictures::test
