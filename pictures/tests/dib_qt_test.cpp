/*
 * Checks the conversions between QImage and Dib by comparing pixels after a trip through BMP
 * bytes. One table of depths drives three tests: our writer with our reader, our writer with Qt's
 * reader, and Qt's writer with our reader. The remaining tests use hand-made files and odd images
 * for the palette rule and for input that gives no picture.
 */
#include "pictures/dib_qt.h"

#include <gtest/gtest.h>

#include <QBuffer>
#include <QImage>

#include "engine/byte_codec.h"
#include "pictures/tests/bmp_builder.h"

namespace venra::pictures::test {

namespace {

using venra::engine::getLe16;

using venra::engine::getLe32;

// A test image of the given format; indexed formats get `colors` table entries.
QImage pattern(QImage::Format format, int colors) {
  // A width of 37 leaves every depth's uncompressed row short of a 32-bit boundary, so row padding
  // is exercised: 111 bytes at 24 bits become 112.
  QImage image(37, 11, format);
  if (format == QImage::Format_Mono || format == QImage::Format_Indexed8) {
    QList<QRgb> table;
    // Green differs for each index, so no two table entries are alike and a wrong index shows as a
    // wrong colour.
    for (int i = 0; i < colors; ++i) table.append(qRgb(i * 13 % 256, 255 - i, i * 5 % 256));
    image.setColorTable(table);
  }
  for (int y = 0; y < image.height(); ++y) {
    for (int x = 0; x < image.width(); ++x) {
      // Row 0 gives runs of three equal values; row 1 starts 7, 8, 9, 11, which has no run.
      int v = x / 3 + y * 7 + (x * y) % 5;  // runs and changes, for the run-length forms
      if (format == QImage::Format_Mono || format == QImage::Format_Indexed8) {
        image.setPixel(x, y, static_cast<uint>(v % colors));
      } else {
        image.setPixel(x, y, qRgba(v * 9 % 256, v * 31 % 256, v * 3 % 256, v % 2 ? 255 : 128));
      }
    }
  }
  return image;
}

// Empty when the conversion fails, so callers check the size before they index into the bytes.
std::vector<uint8_t> fileOf(const QImage& image) { return bmptest::fileOf(dibFromBitmap(image)); }

// Only the alpha of `a` is forced to opaque, so `b` must be opaque by itself. Differences are
// counted to give one failure per image instead of up to 407.
void expectSamePixels(const QImage& a, const QImage& b, const char* what) {
  ASSERT_EQ(a.size(), b.size()) << what;
  int differing = 0;
  for (int y = 0; y < a.height(); ++y) {
    for (int x = 0; x < a.width(); ++x) differing += (a.pixel(x, y) | 0xFF000000u) != b.pixel(x, y);
  }
  EXPECT_EQ(differing, 0) << what;
}

struct DepthCase {
  const char* what;
  QImage::Format format;
  int colors;
  uint16_t bitCount;
  uint32_t compression;
  uint32_t offBits;
  QImage::Format shownAs;
};

// The pixel offset is 54 plus 4 bytes per table entry, and the table is always full for its depth:
// 9 colours need 4 bits and still store 16 entries, 54 + 64 = 118. With 17 colours the depth goes
// up to 8 bits, 54 + 1024 = 1078.
const DepthCase kDepths[] = {
    {"mono", QImage::Format_Mono, 2, 1, bmp::kRgb, 62, QImage::Format_Mono},
    {"16 colours", QImage::Format_Indexed8, 16, 4, bmp::kRle4, 118, QImage::Format_Indexed8},
    {"9 colours", QImage::Format_Indexed8, 9, 4, bmp::kRle4, 118, QImage::Format_Indexed8},
    {"256 colours", QImage::Format_Indexed8, 256, 8, bmp::kRle8, 1078, QImage::Format_Indexed8},
    {"17 colours", QImage::Format_Indexed8, 17, 8, bmp::kRle8, 1078, QImage::Format_Indexed8},
    {"true colour", QImage::Format_RGB32, 0, 24, bmp::kRgb, 54, QImage::Format_RGB32},
    {"with alpha", QImage::Format_ARGB32, 0, 24, bmp::kRgb, 54, QImage::Format_RGB32},
    {"16-bit screen", QImage::Format_RGB16, 0, 24, bmp::kRgb, 54, QImage::Format_RGB32},
};

TEST(DibQt, EveryDepthRoundTripsImageFileImage) {
  for (const DepthCase& c : kDepths) {
    QImage source = pattern(c.format, c.colors);
    std::vector<uint8_t> file = fileOf(source);
    // The header fields are read at fixed offsets below, which needs all 54 header bytes to be
    // there.
    ASSERT_GE(file.size(), 54u) << c.what;
    EXPECT_EQ(getLe16(&file[28]), c.bitCount) << c.what;
    EXPECT_EQ(getLe32(&file[30]), c.compression) << c.what;
    EXPECT_EQ(getLe32(&file[10]), c.offBits) << c.what;
    EXPECT_EQ(getLe32(&file[2]), file.size()) << c.what;

    Dib dib;
    ASSERT_EQ(dibReadBytes(dib, file), 0) << c.what;
    const QImage* shown = dibToBitmap(dib);
    ASSERT_NE(shown, nullptr) << c.what;
    EXPECT_EQ(shown->format(), c.shownAs) << c.what;
    // Alpha is not kept: a half-transparent pixel comes back with its colour, opaque.
    QImage expected =
        c.format == QImage::Format_ARGB32 ? source.convertToFormat(QImage::Format_RGB32) : source;
    // The expected pixels are set from the source's own colour values, so they do not depend on
    // how Qt's format conversion treats alpha.
    if (c.format == QImage::Format_ARGB32) {
      for (int y = 0; y < expected.height(); ++y) {
        for (int x = 0; x < expected.width(); ++x) {
          expected.setPixel(x, y, source.pixel(x, y) | 0xFF000000u);
        }
      }
    }
    expectSamePixels(expected, *shown, c.what);
    // Comes after the comparison, because releasing clears the Dib's bitmap.
    dibRelease(dib);
  }
}

// A mistake shared by our writer and our reader would cancel out in the round trip; an independent
// reader exposes it.
TEST(DibQt, QtsOwnReaderSeesOurFilesAlike) {
  for (const DepthCase& c : kDepths) {
    if (c.format == QImage::Format_ARGB32) continue;
    QImage source = pattern(c.format, c.colors);
    std::vector<uint8_t> file = fileOf(source);
    QImage loaded;
    ASSERT_TRUE(loaded.loadFromData(file.data(), static_cast<int>(file.size()), "BMP")) << c.what;
    expectSamePixels(source.convertToFormat(QImage::Format_RGB32), loaded, c.what);
  }
}

// The comparison is by colour, not by index or depth, so it holds whichever depth the file was
// stored in.
TEST(DibQt, ReadsFilesThatQtWrites) {
  for (const DepthCase& c : kDepths) {
    if (c.format == QImage::Format_ARGB32) continue;
    QImage source = pattern(c.format, c.colors);
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    ASSERT_TRUE(source.save(&buffer, "BMP")) << c.what;
    QByteArray bytes = buffer.data();
    Dib dib;
    ASSERT_EQ(dibReadBytes(dib, std::span(reinterpret_cast<const uint8_t*>(bytes.constData()),
                                          static_cast<std::size_t>(bytes.size()))),
              0)
        << c.what;
    const QImage* shown = dibToBitmap(dib);
    ASSERT_NE(shown, nullptr) << c.what;
    expectSamePixels(source.convertToFormat(QImage::Format_RGB32), *shown, c.what);
  }
}

TEST(DibQt, PictureOfMoreThanSixteenColoursGetsItsPalette) {
  struct Case {
    uint16_t bitCount;
    uint32_t clrUsed;
    uint16_t paletteFlag;
  };
  // Sixteen entries, whether implied by 4 bits or stated by biClrUsed, get no palette; 17 is the
  // first count that does, and 8 bits with biClrUsed 0 means 256.
  for (Case c : {Case{4, 0, 0}, Case{8, 16, 0}, Case{8, 17, 1}, Case{8, 0, 1}}) {
    uint32_t entries = c.clrUsed ? c.clrUsed : 1u << c.bitCount;
    Dib dib;
    ASSERT_EQ(dibReadBytes(dib, bmptest::makeFile({.width = 2,
                                                   .height = 1,
                                                   .bitCount = c.bitCount,
                                                   .clrUsed = c.clrUsed,
                                                   .tableEntries = entries,
                                                   .pixels = {0x31, 0x31, 0, 0}})),
              0);
    const QImage* shown = dibToBitmap(dib);
    ASSERT_NE(shown, nullptr);
    EXPECT_EQ(dib.paletteFlag, c.paletteFlag) << entries << " colours";
    EXPECT_EQ(dib.palette.has_value(), c.paletteFlag == 1) << entries << " colours";
    if (dib.palette) {
      EXPECT_EQ(dib.palette->colors.size(), entries);
    }
    // The byte 0x31 is index 49 at 8 bits, beyond tables of 16 or 17 entries but inside one of
    // 256. At 4 bits its high nibble, 3, is the first pixel.
    uint32_t index = c.bitCount == 8 ? 0x31 : 3;  // an index beyond the table shows black
    EXPECT_EQ(shown->pixel(0, 0), index < entries ? bmptest::tableColor(index) : 0xFF000000u);
    EXPECT_NE(dib.bitmap, nullptr);
    dibRelease(dib);
    EXPECT_EQ(dib.bitmap, nullptr);
    EXPECT_EQ(dib.paletteFlag, 0);
  }
}

TEST(DibQt, NothingToShowOrWrite) {
  Dib dib;
  EXPECT_EQ(dibToBitmap(dib), nullptr);
  // Reading does not judge the dimensions: a width of 0 is accepted here and refused only when the
  // bitmap is made.
  ASSERT_EQ(dibReadBytes(dib, bmptest::makeFile({.width = 0, .bitCount = 24, .pixels = {0}})), 0);
  EXPECT_EQ(dibToBitmap(dib), nullptr);
  EXPECT_FALSE(dibFromBitmap(QImage()));
  // The image has just 32768 pixels, far below the pixel limit, so it is the side limit that
  // refuses it.
  EXPECT_FALSE(dibFromBitmap(QImage(kMaxRasterSide + 1, 1, QImage::Format_RGB32)));
}

}  // namespace

}  // namespace venra::pictures::test
