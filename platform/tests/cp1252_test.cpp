// Windows-1252 both ways: every byte and every character it defines.
#include "platform/cp1252.h"

#include <gtest/gtest.h>

#include <set>

namespace venra::platform {
namespace {

// The 32 bytes that differ from ISO 8859-1, from the code page's published table.
constexpr char32_t kUndefined = 0xFFFFFFFF;
constexpr char32_t kHigh[32] = {
    0x20AC,     kUndefined, 0x201A, 0x0192, 0x201E, 0x2026,     0x2020, 0x2021,
    0x02C6,     0x2030,     0x0160, 0x2039, 0x0152, kUndefined, 0x017D, kUndefined,
    kUndefined, 0x2018,     0x2019, 0x201C, 0x201D, 0x2022,     0x2013, 0x2014,
    0x02DC,     0x2122,     0x0161, 0x203A, 0x0153, kUndefined, 0x017E, 0x0178,
};

char32_t expectedFor(int byte) {
  // Outside 0x80 to 0x9F a byte is its own code point; inside, its distance from 0x80 is the
  // index, so 0x85 reads kHigh[5], which is 0x2026.
  if (byte < 0x80 || byte > 0x9F) return static_cast<char32_t>(byte);
  return kHigh[byte - 0x80];
}

TEST(Cp1252, EveryDefinedByteMapsToItsCharacterAndBack) {
  int defined = 0;
  // The counter is an int because a std::uint8_t would wrap from 255 to 0 and the loop would not
  // end.
  for (int b = 0; b < 256; ++b) {
    const auto byte = static_cast<std::uint8_t>(b);
    const char32_t expected = expectedFor(b);
    EXPECT_EQ(isDefinedCp1252(byte), expected != kUndefined) << b;
    if (expected == kUndefined) {
      EXPECT_EQ(cp1252ToUnicode(byte), static_cast<char32_t>(b)) << b;  // kept as its C1 control
      continue;
    }
    ++defined;
    EXPECT_EQ(cp1252ToUnicode(byte), expected) << b;
    ASSERT_TRUE(unicodeToCp1252(expected).has_value()) << b;
    EXPECT_EQ(*unicodeToCp1252(expected), byte) << b;
  }
  // The 256 bytes less the five kUndefined entries of kHigh.
  EXPECT_EQ(defined, 251);
}

TEST(Cp1252, NoOtherCharacterHasAByte) {
  std::set<std::uint8_t> bytes;
  int mapped = 0;
  for (char32_t ch = 0; ch <= 0xFFFF; ++ch) {
    if (auto b = unicodeToCp1252(ch)) {
      ++mapped;
      bytes.insert(*b);
    }
  }
  // 251 defined characters plus the five undefined bytes kept as their C1 controls.
  EXPECT_EQ(mapped, 256);
  // As many distinct bytes as mapped characters: no two characters share a byte.
  EXPECT_EQ(bytes.size(), 256u);
  // The loop ends at 0xFFFF, so a character beyond it is tried separately.
  EXPECT_FALSE(unicodeToCp1252(0x1F600).has_value());
}

TEST(Cp1252, EveryByteStringSurvivesARoundTrip) {
  std::string all;
  for (int b = 0; b < 256; ++b) all.push_back(static_cast<char>(b));
  const QString text = fromCp1252(all);
  // Each byte becomes one UTF-16 unit, the undefined ones included.
  EXPECT_EQ(text.size(), 256);
  ASSERT_TRUE(toCp1252(text).has_value());
  EXPECT_EQ(*toCp1252(text), all);
  EXPECT_EQ(utf8ToCp1252Lossy(cp1252ToUtf8(all)), all);
}

// A byte of 0x80 ... 0x9F is found wherever it stands, in a whole word of eight or in the rest.
TEST(Cp1252, ABytePastLatin1IsMappedAtEveryPosition) {
  for (std::size_t at = 0; at < 21; ++at) {
    for (char byte : {'\x80', '\x9F', '\x81'}) {
      std::string bytes(21, '\xA0');
      bytes[at] = byte;
      const QString text = fromCp1252(bytes);
      ASSERT_EQ(text.size(), 21);
      EXPECT_EQ(text[static_cast<qsizetype>(at)].unicode(),
                cp1252ToUnicode(static_cast<std::uint8_t>(byte)))
          << at;
      EXPECT_EQ(text[static_cast<qsizetype>((at + 1) % 21)].unicode(), 0xA0u) << at;
    }
  }
}

TEST(Cp1252, TextOutsideTheCodePageIsRefusedOrReplaced) {
  const QString mixed = QString::fromUtf8("Łódź €5 😀");
  EXPECT_FALSE(toCp1252(mixed).has_value());
  EXPECT_FALSE(fitsCp1252(mixed));
  // Ł and ź turn into question marks while ó and € keep their bytes. The literal is split because
  // the d and the 5 would otherwise be read as further hex digits of the escapes.
  EXPECT_EQ(toCp1252Lossy(mixed),
            "?\xF3"
            "d? \x80"
            "5 ?");  // the emoji is one character
  EXPECT_TRUE(fitsCp1252(QString::fromUtf8("Grüße, Œuvre – „Zitat“")));
}

TEST(Cp1252, Utf8ConversionOfGermanText) {
  EXPECT_EQ(cp1252ToUtf8("Stra\xDF"
                         "e \x80"),
            "Straße €");
  EXPECT_EQ(utf8ToCp1252Lossy("Müller – Ärger"), "M\xFCller \x96 \xC4rger");
  // 0xFF and 0xFE cannot occur in UTF-8, and each gives one question mark.
  EXPECT_EQ(utf8ToCp1252Lossy("\xFF\xFE broken"), "?? broken");
}

}  // namespace
}  // namespace venra::platform
