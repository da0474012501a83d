// Record picture files: their names, and pictures written and read back through BMP files.
#include "pictures/picture_file.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <QColor>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "pictures/tests/bmp_builder.h"
#include "testsupport/temp_dir.h"

namespace venra::pictures {
namespace {

// Numbers from 32768 to 65535 are named by their signed 16-bit value, for example 40000 - 65536 =
// -25536. From 65536 on the number is kept whole, so 65538 does not share a name with 2.
TEST(PictureFileName, SixteenBitNumbersAsSignedAndLargerOnesInFull) {
  const struct {
    int32_t number;
    const char* name;
  } cases[] = {
      {0, "BMP0.bmp"},          {12, "BMP12.bmp"},        {32767, "BMP32767.bmp"},
      {32768, "BMP-32768.bmp"}, {40000, "BMP-25536.bmp"}, {65535, "BMP-1.bmp"},
      {65536, "BMP65536.bmp"},  {65538, "BMP65538.bmp"},  {2147483647, "BMP2147483647.bmp"}};
  for (const auto& c : cases) EXPECT_EQ(pictureFileName(c.number), c.name) << c.number;
}

// Up to 37 columns and 52 rows no colour repeats (36 * 7 = 252, 51 * 5 = 255), so a shifted,
// mirrored or flipped picture fails a pixel comparison.
QImage pattern(int width, int height) {
  QImage image(width, height, QImage::Format_RGB32);
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) image.setPixelColor(x, y, QColor(x * 7 % 256, y * 5 % 256, 90));
  return image;
}

TEST(PictureFile, AWrittenPictureReadsBackPixelForPixel) {
  venra::test::TempDir dir;
  const QImage picture = pattern(37, 21);
  ASSERT_TRUE(writePictureFile("BMP5.bmp", picture));
  const QImage back = readPictureFile("BMP5.bmp");
  // The sizes must agree before the loop, which reads both pictures by the coordinates of the
  // first.
  ASSERT_EQ(back.size(), picture.size());
  for (int y = 0; y < picture.height(); ++y)
    for (int x = 0; x < picture.width(); ++x)
      ASSERT_EQ(back.pixelColor(x, y), picture.pixelColor(x, y)) << x << "," << y;

  // Writing again overwrites the file.
  ASSERT_TRUE(writePictureFile("BMP5.bmp", pattern(3, 2)));
  // The second picture is smaller than the first, so its size proves that the old contents no
  // longer count.
  EXPECT_EQ(readPictureFile("BMP5.bmp").size(), QSize(3, 2));
}

TEST(PictureFile, MissingDamagedAndHostileFilesGiveNoPicture) {
  venra::test::TempDir dir;
  EXPECT_TRUE(readPictureFile("BMP9.bmp").isNull());
  { std::ofstream("short.bmp") << "BM12"; }
  // Four bytes start with the right signature but end inside the 14-byte file header.
  EXPECT_TRUE(readPictureFile("short.bmp").isNull());
  // A header that asks for a picture far larger than any display bitmap.
  bmptest::FileSpec huge;
  huge.width = 100000;
  huge.height = 100000;
  huge.bitCount = 8;
  huge.tableEntries = 256;
  // The header claims 100000 * 100000 pixels of one byte each, but only 64 bytes follow.
  huge.pixels.assign(64, 1);
  const std::vector<uint8_t> bytes = bmptest::makeFile(huge);
  {
    // The inner block closes the stream, so the bytes are in the file before it is read.
    std::ofstream out("huge.bmp", std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()),
              static_cast<std::streamsize>(bytes.size()));
  }
  EXPECT_TRUE(readPictureFile("huge.bmp").isNull());
  std::filesystem::create_directory("BMP3.bmp");
  // A directory holds the picture's name: reading yields a null image and writing reports failure.
  EXPECT_TRUE(readPictureFile("BMP3.bmp").isNull());
  EXPECT_FALSE(writePictureFile("BMP3.bmp", pattern(2, 2)));
  EXPECT_FALSE(writePictureFile("BMP4.bmp", QImage()));
  // A null image is refused without leaving an empty file behind.
  EXPECT_FALSE(std::filesystem::exists("BMP4.bmp"));
}

// A link or a FIFO under a record's picture name: the link's target keeps its bytes, and
// neither writing nor reading waits on the FIFO.
TEST(PictureFile, ALinkOrFifoUnderThePictureNameIsNeitherWrittenThroughNorWaitedOn) {
  test::TempDir dir;
  { std::ofstream("fremd.txt") << "fremde Daten"; }
  std::filesystem::create_symlink("fremd.txt", "BMP6.bmp");
  EXPECT_FALSE(writePictureFile("BMP6.bmp", pattern(2, 2)));
  std::ifstream in("fremd.txt");
  EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), "fremde Daten");
  // Opening a FIFO in the ordinary blocking way waits for a partner at the other end. None exists
  // here, so code that waited would hang the test instead of failing it.
  ASSERT_EQ(mkfifo("BMP8.bmp", 0600), 0);
  EXPECT_FALSE(writePictureFile("BMP8.bmp", pattern(2, 2)));
  EXPECT_TRUE(readPictureFile("BMP8.bmp").isNull());
}

TEST(PictureFile, RemovingAMissingFileIsNoError) {
  venra::test::TempDir dir;
  ASSERT_TRUE(writePictureFile("BMP7.bmp", pattern(2, 2)));
  removePictureFile("BMP7.bmp");
  // The second call finds nothing to remove and must still return normally.
  removePictureFile("BMP7.bmp");
  EXPECT_FALSE(std::filesystem::exists("BMP7.bmp"));
}

}  // namespace
}  // namespace venra::pictures
