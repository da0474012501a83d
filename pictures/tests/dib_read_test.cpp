/*
 * Pins down how a BMP is split into file header, info block with colour table, and pixel buffer,
 * and how the logical palette is built from that table. Most inputs come from makeFile, whose
 * fields can be made to contradict each other or the real length. A failed read must return -1 and
 * leave the Dib as empty as a released one, which expectEmpty checks.
 */
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <fstream>

#include "engine/byte_codec.h"
#include "pictures/dib.h"
#include "pictures/tests/bmp_builder.h"
#include "testsupport/temp_dir.h"

namespace venra::pictures::test {

namespace {

using bmptest::FileSpec;

using bmptest::makeFile;

// Serves both failed reads and releases, so the two must end in the same state.
void expectEmpty(const Dib& dib) {
  EXPECT_TRUE(dib.info.empty());
  EXPECT_TRUE(dib.pixels.empty());
  EXPECT_TRUE(dib.fileHeader.empty());
  EXPECT_TRUE(dib.logicalPalette.empty());
  EXPECT_FALSE(dib.palette.has_value());
  EXPECT_EQ(dib.bitmap, nullptr);
  EXPECT_EQ(dib.colorCount, 0);
  EXPECT_EQ(dib.paletteFlag, 0);
}

TEST(DibRead, TakesHeaderTableAndPixels) {
  FileSpec spec{.bitCount = 8, .tableEntries = 256, .pixels = {1, 2, 0, 0, 3, 4, 0, 0}};
  std::vector<uint8_t> file = makeFile(spec);
  file[0] = 'X';  // the first two bytes are never examined
  file[1] = '?';
  Dib dib;
  ASSERT_EQ(dibReadBytes(dib, file), 0);
  EXPECT_EQ(dib.fileHeader, std::vector<uint8_t>(file.begin(), file.begin() + 14));
  // The info block is the 40-byte header from offset 14 and the 256 entries of 4 bytes behind it,
  // kept together.
  EXPECT_EQ(dib.info, std::vector<uint8_t>(file.begin() + 14, file.begin() + 54 + 1024));
  EXPECT_EQ(dib.colorCount, 256);
  // bfSize - 40 - 4 * 256 is 14 bytes more than the file holds; the buffer stops at its end.
  EXPECT_EQ(dib.pixels, spec.pixels);
}

struct CountCase {
  uint16_t bitCount;
  uint32_t clrUsed;
  int16_t result;
  uint16_t colorCount;
};

TEST(DibRead, ColourCountRule) {
  // A nonzero biClrUsed up to 256 decides alone, even at 32 bits, which fails without it. When it
  // is 0, depths 1, 4 and 8 imply a full table, 16 and 24 imply none, and other depths are
  // refused.
  const CountCase cases[] = {
      {1, 0, 0, 2},   {4, 0, 0, 16}, {8, 0, 0, 256}, {8, 256, 0, 256}, {8, 257, -1, 0},
      {4, 3, 0, 3},   {24, 0, 0, 0}, {16, 0, 0, 0},  {24, 1, 0, 1},    {24, 256, 0, 256},
      {32, 0, -1, 0}, {2, 0, -1, 0}, {0, 0, -1, 0},  {32, 2, 0, 2},
  };
  for (const CountCase& c : cases) {
    // The table is stored in full, so that a refusal comes from the count and not from missing
    // bytes. Even for 257 the file is long enough: the pixel bytes after the 256 stored entries
    // would supply the last one.
    uint32_t entries = c.clrUsed != 0 ? std::min<uint32_t>(c.clrUsed, 256)
                                      : (c.bitCount <= 8 && c.bitCount > 0 ? 1u << c.bitCount : 0);
    FileSpec spec{.bitCount = c.bitCount,
                  .clrUsed = c.clrUsed,
                  .tableEntries = entries,
                  .pixels = std::vector<uint8_t>(16, 7)};
    Dib dib;
    EXPECT_EQ(dibReadBytes(dib, makeFile(spec)), c.result)
        << c.bitCount << " bits, biClrUsed " << c.clrUsed;
    EXPECT_EQ(dib.colorCount, c.colorCount) << c.bitCount << " bits, biClrUsed " << c.clrUsed;
    if (c.result == 0) {
      EXPECT_EQ(dib.info.size(), 40u + 4u * c.colorCount);
    }
  }
}

TEST(DibRead, CoreHeaderIsReadAsFortyBytesWithTableFromOffset54) {
  // A 12-byte core header: the 40 bytes from offset 14 are taken as the info header anyway, so
  // the bit count comes from offset 28 and biClrUsed from offset 46, which a core file does not
  // set this way; this one says 8 bits and no biClrUsed.
  std::vector<uint8_t> file(54 + 1024 + 4, 0);
  venra::engine::putLe32(&file[2], static_cast<uint32_t>(file.size()));
  venra::engine::putLe32(&file[10], 54 + 1024);
  venra::engine::putLe32(&file[14], 12);
  // Taken as an info header, these two values form the single 32-bit width at offset 18, 65536 + 2
  // = 65538, and the read still succeeds.
  venra::engine::putLe16(&file[18], 2);  // core width and height, 16 bits each
  venra::engine::putLe16(&file[20], 1);
  venra::engine::putLe16(&file[28], 8);
  // The markers sit at both ends of the table. A table taken from right behind the 12-byte header,
  // at offset 26, would put neither where the checks look.
  file[54] = 0x11;         // first colour entry
  file[54 + 1023] = 0x22;  // last byte of the table
  Dib dib;
  ASSERT_EQ(dibReadBytes(dib, file), 0);
  EXPECT_EQ(dib.colorCount, 256);
  ASSERT_EQ(dib.info.size(), 40u + 1024u);
  EXPECT_EQ(dib.info[40], 0x11);
  EXPECT_EQ(dib.info.back(), 0x22);
}

TEST(DibRead, FailuresLeaveTheDibEmpty) {
  FileSpec good{.bitCount = 8, .tableEntries = 256, .pixels = {1, 2, 3, 4}};
  std::vector<uint8_t> full = makeFile(good);
  struct Case {
    const char* what;
    std::vector<uint8_t> file;
  };
  // The truncated files stop one byte before a part is complete: 53 of 54 header bytes, 1023 of
  // 1024 table bytes. A bfSize of 1064 leaves exactly 0 bytes for pixels, and one of 10 would go
  // negative, which must not wrap round to a huge size.
  std::vector<Case> cases = {
      {"empty", {}},
      {"file header only", std::vector<uint8_t>(full.begin(), full.begin() + 14)},
      {"info header short", std::vector<uint8_t>(full.begin(), full.begin() + 53)},
      {"colour table short", std::vector<uint8_t>(full.begin(), full.begin() + 54 + 1023)},
      {"bfSize leaves no pixels",
       makeFile({.tableEntries = 256, .pixels = {}, .fileSize = 40 + 1024})},
      {"bfSize below the header", makeFile({.tableEntries = 256, .pixels = {}, .fileSize = 10})},
      {"bfOffBits beyond the end", full},
  };
  // Patches the last entry of the list, so the bfOffBits case has to stay last. One past the end
  // is the smallest offset that fails; an offset equal to the file's length is accepted.
  venra::engine::putLe32(&cases.back().file[bmp::kOffBits], static_cast<uint32_t>(full.size() + 1));
  for (const Case& c : cases) {
    Dib dib;
    ASSERT_EQ(dibReadBytes(dib, full), 0);  // a full Dib first: failure must empty it
    EXPECT_EQ(dibReadBytes(dib, c.file), -1) << c.what;
    expectEmpty(dib);
  }
}

TEST(DibRead, PixelBufferIsBoundedByTheFile) {
  // A short pixel area is read; a hostile bfSize allocates nothing beyond the file; more data
  // than bfSize allows are cut at the buffer's end.
  FileSpec shortArea{.width = 2, .bitCount = 24, .pixels = {1, 2, 3}, .fileSize = 54 + 16 + 14};
  FileSpec hostile{.bitCount = 24, .pixels = {1, 2, 3, 4}, .fileSize = 0xFFFFFFFF};
  FileSpec longer{.bitCount = 24, .pixels = std::vector<uint8_t>(100, 9), .fileSize = 54 + 8};
  Dib dib;
  // The same Dib is read into three times without a release: a successful read replaces what was
  // there.
  ASSERT_EQ(dibReadBytes(dib, makeFile(shortArea)), 0);
  EXPECT_EQ(dib.pixels, (std::vector<uint8_t>{1, 2, 3}));
  ASSERT_EQ(dibReadBytes(dib, makeFile(hostile)), 0);
  EXPECT_EQ(dib.pixels.size(), 4u);
  ASSERT_EQ(dibReadBytes(dib, makeFile(longer)), 0);
  // This comes to 22: bfSize 62 less the 40-byte info header, with no colour table to take off. Of
  // the 100 bytes on offer the other 78 are dropped.
  EXPECT_EQ(dib.pixels.size(), 54u + 8 - 40 - 14 + 14);
}

TEST(DibRead, PixelAreaMayStartInsideOrRightAtTheEnd) {
  // The offset defaults to 54, the file's length, while bfSize claims more; that gives an empty
  // pixel buffer, not a failure.
  std::vector<uint8_t> atEnd = makeFile({.bitCount = 24, .pixels = {}, .fileSize = 100});
  Dib dib;
  ASSERT_EQ(dibReadBytes(dib, atEnd), 0);
  EXPECT_TRUE(dib.pixels.empty());
  // Offset 50 lies inside the info header, so the buffer gets the header's last 4 bytes and then
  // the 2 pixel bytes, 6 in all.
  std::vector<uint8_t> inside = makeFile({.bitCount = 24, .pixels = {5, 6}, .offBits = 50});
  ASSERT_EQ(dibReadBytes(dib, inside), 0);
  EXPECT_EQ(dib.pixels.size(), inside.size() - 50);
}

TEST(DibRead, FromFileMatchesTheBytesReader) {
  venra::test::TempDir dir;
  // The 90,000 pixel bytes exceed 65,535, so a length kept in 16 bits would show up as a
  // difference.
  FileSpec spec{.width = 300,
                .height = 300,
                .bitCount = 8,
                .tableEntries = 256,
                .pixels = std::vector<uint8_t>(300 * 300, 0x5A)};
  std::vector<uint8_t> bytes = makeFile(spec);
  // The stream is a temporary that closes at the end of this statement, so the whole file is on
  // disk before dibRead opens it.
  std::ofstream("BMP12.bmp", std::ios::binary)
      .write(reinterpret_cast<const char*>(bytes.data()),
             static_cast<std::streamsize>(bytes.size()));
  Dib fromFile, fromBytes;
  ASSERT_EQ(dibRead(fromFile, "BMP12.bmp"), 0);
  ASSERT_EQ(dibReadBytes(fromBytes, bytes), 0);
  EXPECT_EQ(fromFile.info, fromBytes.info);
  EXPECT_EQ(fromFile.pixels, fromBytes.pixels);
  EXPECT_EQ(fromFile.fileHeader, fromBytes.fileHeader);
}

TEST(DibRead, FromFileRefusesWhatIsNoRegularFile) {
  venra::test::TempDir dir;
  // A plain open for reading blocks on a FIFO that has no writer, so a reader that did not guard
  // against this would hang the test.
  ASSERT_EQ(mkfifo("BMP1.bmp", 0600), 0);
  ASSERT_EQ(mkdir("BMP2.bmp", 0700), 0);
  Dib dib;
  EXPECT_EQ(dibRead(dib, "BMP0.bmp"), -1);  // missing
  EXPECT_EQ(dibRead(dib, "BMP1.bmp"), -1);  // a FIFO: no hang
  EXPECT_EQ(dibRead(dib, "BMP2.bmp"), -1);
  expectEmpty(dib);
}

TEST(DibPalette, LogicalPaletteFromTheColourTable) {
  Dib dib;
  ASSERT_EQ(
      dibReadBytes(dib, makeFile({.bitCount = 8, .clrUsed = 3, .tableEntries = 3, .pixels = {0}})),
      0);
  const Palette* palette = dibMakePalette(dib);
  ASSERT_NE(palette, nullptr);
  // The version 0x0300 and the count 3 come first, low byte first, then red, green, blue and a
  // zero flag byte per entry. The file stores blue first, so entry 1, with blue 1, green 2 and red
  // 3, appears as 3, 2, 1, 0.
  EXPECT_EQ(dib.logicalPalette,
            (std::vector<uint8_t>{0x00, 0x03, 3, 0, 0, 0, 0, 0, 3, 2, 1, 0, 6, 4, 2, 0}));
  EXPECT_EQ(palette->colors, (std::vector<uint32_t>{bmptest::tableColor(0), bmptest::tableColor(1),
                                                    bmptest::tableColor(2)}));
  dibRelease(dib);
  expectEmpty(dib);
  dibRelease(dib);  // a second release finds nothing to release
  expectEmpty(dib);

  // A released Dib can be read into again.
  ASSERT_EQ(dibReadBytes(dib, makeFile({.bitCount = 24, .pixels = {0}})), 0);
  EXPECT_EQ(dibMakePalette(dib), nullptr);  // no colour table, no palette
}

}  // namespace

}  // namespace venra::pictures::test
