#include "pictures/rle.h"

#include <gtest/gtest.h>

#include <string>

namespace venra::pictures::test {

namespace {

// The raster as text, top row first, one character per pixel (hex digit of the index).
std::string rows(const Raster& r) {
  std::string out;
  for (int32_t y = 0; y < r.height; ++y) {
    for (int32_t x = 0; x < r.width; ++x) out += "0123456789ABCDEF"[r.at(x, y) & 15];
    out += '/';
  }
  return out;
}

struct DecodeCase {
  const char* what;
  RleDepth depth;
  int32_t width, height;
  std::vector<uint8_t> stream;
  const char* expected;  // top row first
};

TEST(RleDecode, HandMadeStreams) {
  const RleDepth k8 = RleDepth::kEight, k4 = RleDepth::kFour;
  const DecodeCase cases[] = {
      {"runs and end of line", k8, 4, 2, {2, 1, 2, 2, 0, 0, 4, 3, 0, 1}, "3333/1122/"},
      {"end of bitmap leaves the rest", k8, 3, 3, {3, 5, 0, 1, 3, 6}, "000/000/555/"},
      {"delta right and up", k8, 4, 3, {1, 7, 0, 2, 2, 1, 1, 8, 0, 1}, "0000/0008/7000/"},
      {"absolute with pad byte",
       k8,
       4,
       2,
       {0, 3, 1, 2, 3, 0, 1, 4, 0, 0, 0, 4, 5, 6, 7, 8, 0, 1},
       "5678/1234/"},
      {"run clipped at the width, next row untouched", k8, 2, 2, {5, 9, 0, 0, 1, 1}, "10/99/"},
      {"absolute clipped at the width", k8, 2, 1, {0, 3, 1, 2, 3, 0}, "12/"},
      {"without end of line the row goes on at the clipped x",
       k8,
       2,
       2,
       {2, 1, 1, 2, 0, 0, 1, 3},
       "30/11/"},
      {"truncated absolute run stops", k8, 4, 1, {1, 1, 0, 5, 2, 2}, "1000/"},
      {"truncated delta stops", k8, 2, 1, {1, 1, 0, 2, 1}, "10/"},
      {"delta beyond the top ends", k8, 2, 2, {0, 2, 0, 9, 1, 5}, "00/00/"},
      {"odd trailing byte ignored", k8, 2, 1, {2, 4, 0}, "44/"},
      {"rle4 run alternates nibbles", k4, 5, 1, {5, 0x12, 0, 1}, "12121/"},
      {"rle4 absolute odd count with pad",
       k4,
       4,
       2,
       {0, 3, 0x34, 0x50, 1, 0xF0, 0, 0, 4, 0x66, 0, 1},
       "6666/345F/"},
      {"rle4 absolute, pad byte missing at the end", k4, 5, 1, {0, 5, 0x12, 0x34, 0x50}, "12345/"},
      {"absolute, pad byte missing at the end", k8, 3, 1, {0, 3, 1, 2, 3}, "123/"},
      {"rle4 delta", k4, 3, 2, {0, 2, 1, 1, 2, 0xAB, 0, 1}, "0AB/000/"},
  };
  for (const DecodeCase& c : cases) {
    std::optional<Raster> r = makeRaster(c.width, c.height, c.depth == k8 ? 8 : 4);
    ASSERT_TRUE(r);
    rleDecode(c.stream, c.depth, *r);
    EXPECT_EQ(rows(*r), c.expected) << c.what;
  }
}

TEST(RleEncode, GivesTheShortForms) {
  std::optional<Raster> r8 = makeRaster(5, 2, 8);
  ASSERT_TRUE(r8);
  r8->pixels = {5, 6, 7, 8, 8,   // top: a literal of three, then a run of two
                1, 2, 3, 3, 3};  // bottom, encoded first: two single pixels, then a run of three
  EXPECT_EQ(rleEncode(*r8, RleDepth::kEight),
            (std::vector<uint8_t>{1, 1, 1, 2, 3, 3, 0, 0, 0, 3, 5, 6, 7, 0, 2, 8, 0, 0, 0, 1}));

  std::optional<Raster> r4 = makeRaster(5, 2, 4);
  ASSERT_TRUE(r4);
  r4->pixels = {1, 2, 3, 4, 5,   // top: one literal of five nibbles, padded to four bytes
                7, 7, 7, 2, 3};  // bottom: a run, then two different pixels as one run
  EXPECT_EQ(rleEncode(*r4, RleDepth::kFour),
            (std::vector<uint8_t>{3, 0x77, 2, 0x23, 0, 0, 0, 5, 0x12, 0x34, 0x50, 0, 0, 0, 0, 1}));
}

TEST(RleEncode, RoundTripsLongRunsAndLiterals) {
  // Rows longer than 255 pixels force runs and literals to be split.
  for (RleDepth depth : {RleDepth::kFour, RleDepth::kEight}) {
    uint32_t mask = depth == RleDepth::kEight ? 255 : 15;
    std::optional<Raster> r = makeRaster(700, 4, depth == RleDepth::kEight ? 8 : 4);
    ASSERT_TRUE(r);
    for (int32_t x = 0; x < 700; ++x) {
      r->at(x, 0) = 3;                                                    // one long run
      r->at(x, 1) = static_cast<uint32_t>(x) & mask;                      // one long literal
      r->at(x, 2) = static_cast<uint32_t>(x / 3 % 2 + x % 5 / 4) & mask;  // short mixed runs
      r->at(x, 3) = static_cast<uint32_t>(x * 7919 % 13) & mask;
    }
    std::vector<uint8_t> stream = rleEncode(*r, depth);
    std::optional<Raster> back = makeRaster(700, 4, r->bitCount);
    ASSERT_TRUE(back);
    for (auto& p : back->pixels) p = 0xFFFF;  // every pixel must be written by the stream
    rleDecode(stream, depth, *back);
    EXPECT_EQ(back->pixels, r->pixels) << "depth " << static_cast<int>(depth);
  }
}

}  // namespace

}  // namespace venra::pictures::test
