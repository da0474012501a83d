// The Windows-1252 rendering of Unicode text, the limits of the fields, and the entry format.
#include <gtest/gtest.h>

#include <cstring>

#include "unitext/address_text.h"
#include "unitext/record_digest.h"
#include "unitext/text_entry.h"
#include "unitext/transliterate.h"

namespace venra::unitext {
namespace {

// Latin-1 bytes for the expectations that keep an accent Windows-1252 holds.
TEST(Rendering, WritesEveryNameInLettersAGermanReaderKnows) {
  const struct {
    const char* text;
    const char* rendering;
  } cases[] = {
      {"Yılmaz", "Yilmaz"},
      {"Ayşe", "Ayse"},
      {"Łukasz", "Lukasz"},
      {"Dvořák", "Dvor\xe1k"},
      {"Jiří", "Jir\xed"},
      {"Đorđe", "Dorde"},
      {"Νίκος", "N\xedkos"},
      {"Юлия", "Yuliya"},
      {"李小龍", "Li Xiao Long"},
      {"Zoë Šimić", "Zo\xeb \x8aimic"},
      {"Müller-Lüdenscheidt",
       "M\xfcller-L\xfc"
       "denscheidt"},
      {"Öztürk & Şahin", "\xd6zt\xfcrk & Sahin"},
      {"€ 5", "\x80 5"},
      {"Jose\xcc\x81", "Jos\xe9"},
  };
  for (const auto& c : cases) EXPECT_EQ(renderCp1252(c.text), c.rendering) << c.text;
}

// Text that is Windows-1252 already is rendered without the romanisation; the edges of that
// shortcut render as the full path does.
TEST(Rendering, TextInWindows1252RendersAsItself) {
  const struct {
    const char* text;
    const char* rendering;
  } cases[] = {
      {"", ""},
      {"Stra\xc3\x9f" "e 5", "Stra\xdf" "e 5"},
      {"\xc5\x92uvre \xcb\x86\xcb\x9c \xc5\xb8", "\x8cuvre \x88\x98 \x9f"},  // Œuvre ˆ˜ Ÿ
      {"\xc2\x81", "\x81"},                 // a C1 control of an undefined byte
      {"\xc3\xa9\xcc\x81", "\xe9\xbf"},     // é and a combining acute: ICU's way
      {"M\xc3", "M\xbf"},                   // a lead byte at the end
      {"\xc0\x80x", "\xbf\xbfx"},           // an overlong zero
      {"\xc3(", "\xbf("},                   // a lead byte without its follower
  };
  for (const auto& c : cases) EXPECT_EQ(renderCp1252(c.text), c.rendering) << c.text;
}

// Whether a record holds a text: each field and the note, up to a zero byte and cut to its
// characters, against the record's own bytes.
TEST(Rendering, ARecordHoldsTheTextItsFieldsCanTake) {
  app::AddressRecord record{};
  std::strcpy(record.Nachname, "M\xfcller");
  std::strcpy(record.Notiz, "\x80 5");
  AddressText text = decodeRecordText(record);
  EXPECT_TRUE(recordHoldsText(text, record));
  text.fields[1] = std::string("M\xc3\xbcller\0rest", 12);  // behind a zero byte: not kept
  EXPECT_TRUE(recordHoldsText(text, record));
  text.fields[1] = "M\xc3\xbcllers";
  EXPECT_FALSE(recordHoldsText(text, record));
  text.fields[1] = "M\xc3\xbcll";
  EXPECT_FALSE(recordHoldsText(text, record));
  text.fields[1] = "Muller";
  EXPECT_FALSE(recordHoldsText(text, record));
  text = decodeRecordText(record);
  text.note = "\xe2\x82\xac 5!";
  EXPECT_FALSE(recordHoldsText(text, record));
  std::memset(record.Nachname, 'a', sizeof record.Nachname - 1);
  text = decodeRecordText(record);
  text.fields[1] = std::string(45, 'a');  // cut to the field's 39 characters
  EXPECT_TRUE(recordHoldsText(text, record));
}

TEST(Rendering, OnlyWhatHasNoLetterBecomesTheStandIn) {
  EXPECT_EQ(renderCp1252("Ana 🙂"), "Ana \xbf");
  EXPECT_TRUE(fitsCp1252("Müller €"));
  EXPECT_FALSE(fitsCp1252("Yılmaz"));
}

TEST(Rendering, CountsCharactersAndCutsTheRenderingToTheField) {
  AddressText text;
  text.fields[1] = std::string(45, 'a');  // Nachname: 39 characters
  std::string han;
  for (int i = 0; i < 39; ++i) han += "龍";  // 39 characters, 117 bytes
  text.fields[2] = han;
  text.note = std::string(500, 'x');
  app::AddressRecord record{};
  renderText(text, record);
  EXPECT_EQ(std::strlen(record.Nachname), 39u);
  EXPECT_EQ(std::strlen(record.Vorname), 39u);  // "Long Long ..." cut to the field's bytes
  EXPECT_EQ(std::strlen(record.Notiz), 399u);
  const AddressText limited = limitText(text);
  EXPECT_EQ(limited.fields[2], han);
  EXPECT_EQ(charCount(limited.fields[1]), 39u);
  EXPECT_FALSE(recordHoldsText(text, record));
  EXPECT_EQ(cutToChars("Łódź", 2), "Łó");
}

TEST(Rendering, ATextThatFitsLeavesTheRecordBytesAsTheyWere) {
  app::AddressRecord typed{};
  std::strcpy(typed.Nachname, "M\xfcller");
  std::strcpy(typed.Vorname, "J\xfcrgen");
  std::strcpy(typed.Matchcode, "KUNDE");
  std::strcpy(typed.Notiz, "Zeile 1\r\nZeile 2");
  app::buildNameKey(typed);
  const AddressText text = decodeRecordText(typed);
  EXPECT_EQ(text.fields[1], "Müller");
  app::AddressRecord rendered{};
  renderText(text, rendered);
  EXPECT_EQ(std::memcmp(&typed, &rendered, sizeof typed), 0);
  EXPECT_TRUE(recordHoldsText(text, rendered));
}

TEST(Entry, RoundTripsAndRefusesBrokenBytes) {
  TextEntry entry{12345, recordDigest(std::vector<std::uint8_t>{1, 2, 3}), {}};
  entry.text.fields[1] = "Yılmaz";
  entry.text.note = "李小龍\r\nЮлия";
  const auto bytes = encodeEntry(entry);
  ASSERT_EQ(bytes.size(), kEntryBytes);
  const auto back = decodeEntry(bytes);
  ASSERT_TRUE(back);
  EXPECT_EQ(back->recordNumber, 12345);
  EXPECT_EQ(back->digest, entry.digest);
  EXPECT_EQ(back->text, entry.text);

  auto badCount = bytes;
  badCount[kEntryKeyLength + 1] = 0xFF;
  badCount[kEntryKeyLength + 2] = 0xFF;
  auto badKey = bytes;
  badKey[3] = 'X';
  auto badUtf8 = bytes;
  badUtf8[kEntryKeyLength + 1] = 1;
  badUtf8[kEntryKeyLength + 3] = 0xC0;
  for (const auto& bad : {badCount, badKey, badUtf8}) EXPECT_FALSE(decodeEntry(bad));
  EXPECT_FALSE(decodeEntry(std::span(bytes).first(100)));
}

TEST(Digest, ChangesWithAnyByte) {
  std::vector<std::uint8_t> bytes(1065, 0);
  const std::string first = recordDigest(bytes);
  EXPECT_EQ(first.size(), kDigestDigits);
  for (std::size_t at : {std::size_t{0}, std::size_t{500}, std::size_t{1064}}) {
    auto changed = bytes;
    changed[at] = 1;
    EXPECT_NE(recordDigest(changed), first);
  }
}

}  // namespace
}  // namespace venra::unitext
