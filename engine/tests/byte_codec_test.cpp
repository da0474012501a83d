/*
 * Pins the byte layout that the integer codec and the file header codec give on disk. The integer
 * tests write known values and compare the bytes before reading them back, so a matching error in
 * writer and reader cannot hide. The header test does the same for a whole header, and the last
 * one decodes a name without a terminator.
 */
#include "engine/byte_codec.h"

#include <gtest/gtest.h>

#include <array>

#include "engine/file_header.h"

namespace venra::engine {
namespace {

// The values are chosen so that correct output counts from 1 to 9: the little-endian fields store
// their low byte first, the 24-bit one its high byte.
TEST(ByteCodec, EncodesEachWidthInItsByteOrder) {
  std::array<uint8_t, 9> bytes{};
  putLe16(&bytes[0], 0x0201);
  putLe32(&bytes[2], 0x06050403);
  putBe24(&bytes[6], 0x070809);
  EXPECT_EQ(bytes, (std::array<uint8_t, 9>{0x01, 0x02, 0x03, 0x04, 0x05, 0x06, 0x07, 0x08, 0x09}));
  EXPECT_EQ(getLe16(&bytes[0]), 0x0201);
  EXPECT_EQ(getLe32(&bytes[2]), 0x06050403u);
  EXPECT_EQ(getBe24(&bytes[6]), 0x070809u);
}

// Of 0x12FFFFFE the top byte 0x12 is dropped. Bytes of 0xFF must not be sign-extended when read,
// or the wider results would be wrong.
TEST(ByteCodec, Be24KeepsTheLow24BitsAndReadsHighBytesUnsigned) {
  std::array<uint8_t, 3> bytes{};
  putBe24(bytes.data(), 0x12FFFFFE);
  EXPECT_EQ(bytes, (std::array<uint8_t, 3>{0xFF, 0xFF, 0xFE}));
  EXPECT_EQ(getBe24(bytes.data()), 0xFFFFFEu);
  std::array<uint8_t, 4> high{0xFF, 0xFF, 0xFF, 0xFF};
  EXPECT_EQ(getLe32(high.data()), 0xFFFFFFFFu);
  EXPECT_EQ(getLe16(high.data()), 0xFFFF);
}

TEST(FileHeaderCodec, FieldsLandAtTheirOffsets) {
  FileHeader h;
  std::snprintf(h.name, sizeof h.name, "adrdaten.nx0");
  h.halfOrder = 7;
  h.kind = 1;
  h.size = 45;
  h.freeHead = 0x11223344;
  h.recordBytes = 719;
  h.root = 3;
  h.keys = 0x01020304;
  h.inUse = 9;
  h.modified = 1;
  h.duplicates = 1;
  h.lastSequence = 0xA0B0C0D0;
  std::array<uint8_t, kHeaderBytes> bytes;
  // The filler shows up any byte that the encoder leaves unwritten, since the gaps are expected to
  // be 0.
  bytes.fill(0xEE);
  encodeFileHeader(h, bytes);

  EXPECT_EQ(std::string(reinterpret_cast<char*>(bytes.data())), "adrdaten.nx0");
  for (size_t i = 12; i < 66; ++i) EXPECT_EQ(bytes[i], 0) << i;  // name tail and byte 65
  auto at = [&](size_t o, std::initializer_list<uint8_t> want) {
    size_t i = o;
    for (uint8_t w : want) EXPECT_EQ(bytes[i++], w) << "offset " << (i - 1);
  };
  at(66, {7, 0});
  at(68, {1, 0});
  at(70, {45, 0});
  at(72, {0x44, 0x33, 0x22, 0x11});
  // 719 is 0x02CF, low byte first.
  at(76, {0xCF, 0x02});
  at(78, {3, 0, 0, 0});
  at(82, {4, 3, 2, 1});
  at(86, {9, 0, 0, 0});
  at(90, {1, 0});
  for (size_t i = 92; i < 152; ++i) EXPECT_EQ(bytes[i], 0) << i;
  at(152, {1, 0});
  at(154, {0xD0, 0xC0, 0xB0, 0xA0});

  FileHeader back = decodeFileHeader(bytes);
  EXPECT_STREQ(back.name, "adrdaten.nx0");
  EXPECT_EQ(back.freeHead, h.freeHead);
  EXPECT_EQ(back.recordBytes, h.recordBytes);
  EXPECT_EQ(back.keys, h.keys);
  EXPECT_EQ(back.lastSequence, h.lastSequence);
  EXPECT_EQ(back.modified, 1);
}

// The name field is filled to its end, so decoding has to give up its last character for the
// terminator.
TEST(FileHeaderCodec, DecodedNameIsAlwaysTerminated) {
  std::array<uint8_t, kHeaderBytes> bytes;
  bytes.fill('x');
  FileHeader h = decodeFileHeader(bytes);
  EXPECT_EQ(std::string(h.name).size(), kNameBytes - 1);
}

}  // namespace
}  // namespace venra::engine
