/*
 * Exercises the settings block in memory and in real files: its encoding, its place at the end of
 * a file, and the choice of the file's name. The tests compare raw bytes at literal offsets, so a
 * shifted field fails even if reading and writing still agree with each other. Reading also
 * repairs: it creates a missing file, appends defaults where no block is found, and puts a file
 * that is too short aside. Writing replaces the block in place and leaves what stands before it
 * alone.
 */
#include "app/settings_block.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <vector>

#include "testsupport/temp_dir.h"

namespace venra::app {
namespace {

using Bytes = std::vector<uint8_t>;

// A missing file gives an empty vector, so the size checks in the tests also notice a file that
// was never made.
Bytes fileBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return Bytes(std::istreambuf_iterator<char>(in), {});
}

void writeFile(const std::string& path, const Bytes& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(bytes.data()),
            static_cast<std::streamsize>(bytes.size()));
}

Bytes encodeSettingsBytes(const SettingsBlock& block) {
  const auto bytes = encodeSettings(block);
  return Bytes(bytes.begin(), bytes.end());
}

// Lowest byte first: 24 00 00 00 in hex gives 0x24. The top byte is widened before its shift,
// because a value of 0x80 or more shifted by 24 would not fit an int.
uint32_t le32At(const Bytes& b, std::size_t at) {
  return b[at] | b[at + 1] << 8 | b[at + 2] << 16 | uint32_t{b[at + 3]} << 24;
}

// Reads up to the first zero byte, so one must follow within the buffer.
std::string textAt(const Bytes& b, std::size_t at) {
  return std::string(reinterpret_cast<const char*>(b.data() + at));
}

// Checks that the 714 bytes at `at` are the default block, byte for byte.
void expectDefaultBlock(const Bytes& b, std::size_t at) {
  // A fatal assertion leaves only this helper. The calling test goes on.
  ASSERT_GE(b.size(), at + kSettingsBlockSize);
  EXPECT_EQ(textAt(b, at), "VENRA");
  // Starts at 5 to take in the zero that ends the magic, then runs through the unused bytes up to
  // the display options.
  for (std::size_t i = 5; i < kDisplayOptionsOffset; ++i) EXPECT_EQ(b[at + i], 0) << "byte " << i;
  EXPECT_EQ(le32At(b, at + 196), 9u);
  EXPECT_EQ(le32At(b, at + 200), 15u);
  // The names fill the rest of the block: 17 entries of 30 bytes from offset 204 end at 714.
  for (std::size_t i = 0; i < kFieldNameCount; ++i) {
    std::size_t entry = at + 204 + 30 * i;
    EXPECT_EQ(textAt(b, entry), kDefaultFieldNames[i]);
    // Starts right behind the name, so the terminator and all padding must be zero.
    for (std::size_t k = kDefaultFieldNames[i].size(); k < 30; ++k) EXPECT_EQ(b[entry + k], 0);
  }
}

class SettingsFile : public testing::Test {
 protected:
  venra::test::TempDir dir;
  const std::string path = "venra.settings";
  SettingsBlock block;
};

TEST_F(SettingsFile, MissingFileIsCreatedWithDefaultsAndASecondReadChangesNothing) {
  ASSERT_EQ(readSettings(block, path), 1);
  Bytes first = fileBytes(path);
  ASSERT_EQ(first.size(), kSettingsBlockSize);
  expectDefaultBlock(first, 0);
  EXPECT_EQ(block.displayOptions, kDefaultDisplayOptions);
  EXPECT_EQ(block.clipboardFields, kDefaultClipboardFields);
  EXPECT_EQ(fieldName(block, 7), "Telefon1");
  EXPECT_EQ(fieldName(block, 16), "Sonstiges");

  SettingsBlock again;
  ASSERT_EQ(readSettings(again, path), 1);
  // The second read must find the block that the first one made. If it missed it, another 714
  // bytes would be appended.
  EXPECT_EQ(fileBytes(path), first);
  EXPECT_EQ(encodeSettings(again), encodeSettings(block));
}

TEST_F(SettingsFile, FileWithoutBlockGetsTheDefaultsAppended) {
  // An empty file and files of at least one block's length are appended to when the magic is
  // absent. With 2000 bytes the result has 2714, and the new block starts at 2000.
  for (std::size_t size : {std::size_t{0}, kSettingsBlockSize, std::size_t{2000}}) {
    SCOPED_TRACE(size);
    Bytes original(size, 'x');
    writeFile(path, original);
    SettingsBlock fresh;
    ASSERT_EQ(readSettings(fresh, path), 1);
    Bytes now = fileBytes(path);
    ASSERT_EQ(now.size(), size + kSettingsBlockSize);
    EXPECT_TRUE(std::equal(original.begin(), original.end(), now.begin()));
    expectDefaultBlock(now, size);
  }
}

TEST_F(SettingsFile, MagicAloneMakesABlockValidAndEveryByteSurvivesAWrite) {
  Bytes stored(100, 0x5a);  // a prefix that is not part of the block
  // The cast wraps modulo 256, so the block is filled with varied bytes that no default would
  // produce.
  for (std::size_t i = 0; i < kSettingsBlockSize; ++i)
    stored.push_back(static_cast<uint8_t>(i * 7));
  std::copy(kSettingsMagic.begin(), kSettingsMagic.end(), stored.begin() + 100);
  writeFile(path, stored);

  ASSERT_EQ(readSettings(block, path), 1);
  // The pattern gives the bytes 5c 63 6a 71 at offset 196, read as 0x716a635c. The value is taken
  // as stored, even though it is no sensible choice of options.
  EXPECT_EQ(block.displayOptions, le32At(stored, 100 + 196));
  ASSERT_TRUE(writeSettings(block, path));
  // Holds only if the block also carries the bytes it gives no meaning to, and if the 100 bytes
  // before it are left alone.
  EXPECT_EQ(fileBytes(path), stored);
}

TEST_F(SettingsFile, RenamedFreeFieldLandsAtItsOffsetAndTheSizeStays) {
  ASSERT_EQ(readSettings(block, path), 1);
  setFieldName(block, 7, "Handy");
  block.displayOptions = kShowIndex2 | kShowPictureNever;
  ASSERT_TRUE(writeSettings(block, path));
  // The second write must land on the same block. Appending would double the size checked below.
  ASSERT_TRUE(writeSettings(block, path));

  Bytes b = fileBytes(path);
  ASSERT_EQ(b.size(), kSettingsBlockSize);
  std::size_t entry = 204 + 30 * 7;
  EXPECT_EQ(std::string(b.begin() + entry, b.begin() + entry + 6), std::string("Handy\0", 6));
  EXPECT_EQ(le32At(b, 196), 0x24u);
  EXPECT_EQ(textAt(b, 204 + 30 * 8), "Telefon2");

  SettingsBlock back;
  ASSERT_EQ(readSettings(back, path), 1);
  EXPECT_EQ(fieldName(back, 7), "Handy");
}

// A file cut short (a full disk, a broken copy) holds no block: it is kept aside, and the
// defaults come in a whole block of their own, so a later write stores whole names again.
TEST_F(SettingsFile, FileCutShortIsKeptAsideAndReplacedByAWholeDefaultBlock) {
  // From 1 to 713 bytes a file is too short for a block, yet not empty. The empty file is handled
  // as an append in the test above.
  for (std::size_t size : {std::size_t{1}, std::size_t{100}, kSettingsBlockSize - 1}) {
    SCOPED_TRACE(size);
    Bytes cut = encodeSettingsBytes(defaultSettings());
    cut.resize(size);
    // Up to six bytes of the magic are left and the rest is overwritten. At 100 and 713 bytes the
    // magic is therefore whole, and the length alone makes the file invalid.
    std::fill(cut.begin() + std::min<std::size_t>(size, 6), cut.end(), 0x41);
    writeFile(path, cut);
    block = SettingsBlock{};

    ASSERT_EQ(readSettings(block, path), 1);
    EXPECT_EQ(encodeSettings(block), encodeSettings(defaultSettings()));
    const Bytes now = fileBytes(path);
    ASSERT_EQ(now.size(), kSettingsBlockSize);
    expectDefaultBlock(now, 0);
    // Each round uses the same name for the file put aside, so a later one replaces the earlier.
    EXPECT_EQ(fileBytes(settingsAsidePath(path)), cut);

    setFieldName(block, 7, "Handy");
    ASSERT_TRUE(writeSettings(block, path));
    SettingsBlock back;
    ASSERT_EQ(readSettings(back, path), 1);
    EXPECT_EQ(fieldName(back, 7), "Handy");
    EXPECT_EQ(fieldName(back, 8), "Telefon2");
  }
  EXPECT_EQ(settingsAsidePath("venra.settings"), "venra.settings.bad");
}

TEST_F(SettingsFile, UnopenableFileLeavesBlockAndDiskAlone) {
  std::filesystem::create_directory("dir.settings");
  block = defaultSettings();
  // One name differs from the defaults, so a failed read that filled in defaults would be noticed.
  setFieldName(block, 9, "kept");
  auto before = encodeSettings(block);
  EXPECT_EQ(readSettings(block, "dir.settings"), 0);
  EXPECT_EQ(encodeSettings(block), before);

  // writeSettings never creates the file.
  EXPECT_FALSE(writeSettings(block, path));
  EXPECT_FALSE(std::filesystem::exists(path));
}

TEST(SettingsBlockCodec, FieldNamesAreCutTo29AndReadUpToTheTerminator) {
  SettingsBlock block;
  setFieldName(block, 3, std::string(40, 'n'));
  // An entry has 30 bytes, and the last is kept for the zero: of 40 characters 29 remain.
  EXPECT_EQ(fieldName(block, 3), std::string(29, 'n'));
  EXPECT_EQ(block.fieldNames[3][29], '\0');

  // A stored entry without terminator is still read as at most 29 characters.
  block.fieldNames[4].fill('z');
  EXPECT_EQ(fieldName(block, 4), std::string(29, 'z'));

  // Setting a shorter name clears what stood behind the old one.
  setFieldName(block, 3, "Ab");
  // Index 5 held an 'n' from the long name. Without the clearing, old characters would reach the
  // file behind the new terminator.
  EXPECT_EQ(block.fieldNames[3][5], '\0');
}

TEST(SettingsBlockCodec, MagicNeedsTheZeroByte) {
  // Bytes may follow the magic, but all six of its own must be there: the second array has the
  // wrong sixth byte and the third ends after three.
  const uint8_t good[] = {'V', 'E', 'N', 'R', 'A', 0, 'x'};
  const uint8_t noZero[] = {'V', 'E', 'N', 'R', 'A', 'X'};
  const uint8_t shortOne[] = {'V', 'E', 'N'};
  EXPECT_TRUE(hasSettingsMagic(good));
  EXPECT_FALSE(hasSettingsMagic(noZero));
  EXPECT_FALSE(hasSettingsMagic(shortOne));
}

TEST(SettingsPath, BareProgramNameWithOwnSuffix) {
  // Only a suffix of the last path part is cut: the dot in the folder a.b stays out of it, and a
  // leading dot counts as part of the name. A path without a file name falls back to venra.
  const std::pair<const char*, const char*> cases[] = {
      {"/usr/bin/venra", "venra.settings"},   {"venra", "venra.settings"},
      {"/opt/x/VENRA.EXE", "VENRA.settings"}, {"/home/a.b/prog", "prog.settings"},
      {"/tmp/.hidden", ".hidden.settings"},   {"/tmp/", "venra.settings"},
  };
  for (auto [program, expected] : cases) EXPECT_EQ(settingsPathFor(program), expected) << program;
}

}  // namespace
}  // namespace venra::app
