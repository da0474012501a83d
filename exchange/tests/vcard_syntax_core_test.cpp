// The vCard syntax helpers: folding and unfolding, content lines, escaping, quoted-printable
// and base64.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "exchange/vcard_syntax.h"

namespace venra::exchange {
namespace {

TEST(VcardFolding, LinesOf75OctetsNeverSplitACharacter) {
  const std::string shortLine = "FN:Anna";
  EXPECT_EQ(foldLine(shortLine), "FN:Anna\r\n");
  // 75 octets is the longest line that stays whole; the limit does not count the "\r\n".
  const std::string exact(75, 'a');
  EXPECT_EQ(foldLine(exact), exact + "\r\n");
  // A continuation spends one octet on its leading space and so carries 74 at most; 200 octets
  // need at least three lines.
  const std::string longLine(200, 'b');
  const std::string folded = foldLine(longLine);
  std::size_t start = 0;
  std::string joined;
  while (start < folded.size()) {
    const std::size_t end = folded.find("\r\n", start);
    ASSERT_NE(end, std::string::npos);
    EXPECT_LE(end - start, 75u);
    // Lines after the first lose their leading space before joining, which undoes the fold.
    joined += folded.substr(start == 0 ? start : start + 1, end - (start == 0 ? start : start + 1));
    start = end + 2;
  }
  EXPECT_EQ(joined, longLine);
  // "ü" is two octets: a line of 74 ASCII octets and then "ü" folds before the "ü".
  const std::string umlaut = std::string(74, 'c') + "\xc3\xbc" + "d";
  EXPECT_EQ(foldLine(umlaut), std::string(74, 'c') +
                                  "\r\n \xc3\xbc"
                                  "d\r\n");
}

TEST(VcardFolding, UnfoldJoinsContinuationsAndQuotedPrintableSoftBreaks) {
  // A fold removes the line break and exactly one blank or tab, so "line" and "and more" meet
  // without a space. Empty lines vanish, and "\r\n", "\n" and "\r" each end a line. The
  // quoted-printable line continues after a final = even without a leading space.
  const std::vector<std::string> lines = unfoldVcardLines(
      "BEGIN:VCARD\r\nNOTE:This is a lo\r\n ng line\r\n\tand more\n\r\n"
      "NOTE;ENCODING=QUOTED-PRINTABLE:M=C3=BC=\r\nller=\r\n\r\nFN:x\rEND:VCARD");
  EXPECT_EQ(lines, (std::vector<std::string>{"BEGIN:VCARD", "NOTE:This is a long lineand more",
                                             "NOTE;ENCODING=QUOTED-PRINTABLE:M=C3=BCller", "FN:x",
                                             "END:VCARD"}));
}

TEST(VcardContentLine, GroupNameParametersAndValue) {
  // The group prefix is dropped and the name put in capitals. The value starts at the first colon
  // outside quotes, so the colon in X-LABEL does not end the parameters and the one in the number
  // stays in the value.
  const auto line =
      parseContentLine("item1.tel;type=\"work,voice\";X-LABEL=\"a;b:c\";HOME:+49 30 1234:5");
  ASSERT_TRUE(line);
  EXPECT_EQ(line->name, "TEL");
  EXPECT_EQ(line->value, "+49 30 1234:5");
  EXPECT_TRUE(line->hasParamValue("TYPE", "WORK"));
  EXPECT_TRUE(line->hasParamValue("TYPE", "voice"));
  EXPECT_TRUE(line->hasParamValue("TYPE", "HOME"));  // a bare 2.1 value is a type
  EXPECT_FALSE(line->hasParamValue("TYPE", "FAX"));
  // The bare HOME is a parameter of its own, next to type and X-LABEL.
  ASSERT_EQ(line->params.size(), 3u);
  EXPECT_EQ(line->params[1].values[0], "a;b:c");
  EXPECT_FALSE(parseContentLine("no colon here"));
  EXPECT_FALSE(parseContentLine(":value without name"));
}

TEST(VcardEscaping, TextAndParameterValuesBothWays) {
  // "\r\n" and a lone "\n" are both written as \n, so unescaping yields "\n" for either. An
  // unknown escape such as \x is kept as it stands.
  EXPECT_EQ(escapeText("a,b;c\\d\r\ne\nf"), "a\\,b\\;c\\\\d\\ne\\nf");
  EXPECT_EQ(unescapeText("a\\,b\\;c\\\\d\\ne\\Nf\\x"), "a,b;c\\d\ne\nf\\x");
  // The pieces keep their escapes; unescaping first would turn \; into a separator.
  EXPECT_EQ(splitEscaped("a\\;b;c;;d\\", ';'),
            (std::vector<std::string_view>{"a\\;b", "c", "", "d\\"}));
  EXPECT_EQ(paramValue("Telefon1"), "Telefon1");
  EXPECT_EQ(paramValue("Bank verbindung"), "\"Bank verbindung\"");
  // A quote becomes ^' and a caret ^^, so neither can end the quoted value early.
  EXPECT_EQ(paramValue("say \"hi\"^"), "\"say ^'hi^'^^\"");
  EXPECT_EQ(uncaret("say ^'hi^'^^^n"), "say \"hi\"^\n");
}

TEST(VcardEncodings, QuotedPrintableDecodesEveryEscapeAndKeepsBrokenOnes) {
  const std::vector<std::pair<std::string, std::string>> cases = {
      {"M=C3=BCller=3D=ZZ=", "M\xc3\xbcller==ZZ="},
      {"M=C3=BC", "M\xc3\xbc"},  // an escape at the very end
      {"=C3=BC", "\xc3\xbc"},
      {"=41", "A"},
      {"=4", "=4"},
      {"x=", "x="},
  };
  for (const auto& [coded, plain] : cases) EXPECT_EQ(decodeQuotedPrintable(coded), plain) << coded;
}

TEST(VcardEncodings, Base64BothWaysAndRefusesGarbage) {
  const std::vector<std::pair<std::string, std::string>> cases = {
      {"", ""}, {"f", "Zg=="}, {"fo", "Zm8="}, {"foo", "Zm9v"}, {"foob", "Zm9vYg=="}};
  for (const auto& [plain, coded] : cases) {
    const std::vector<uint8_t> bytes(plain.begin(), plain.end());
    EXPECT_EQ(encodeBase64(bytes), coded);
    const auto back = decodeBase64(coded);
    ASSERT_TRUE(back) << coded;
    EXPECT_EQ(std::string(back->begin(), back->end()), plain);
  }
  // White space is skipped, as folded data may contain it.
  const auto spaced = decodeBase64(" Zm9v\r\n  Yg== ");
  ASSERT_TRUE(spaced);
  EXPECT_EQ(std::string(spaced->begin(), spaced->end()), "foob");
  EXPECT_FALSE(decodeBase64("Zm9v!"));
  // Refused because data follows the padding; the next one because a single character carries six
  // bits, less than one byte.
  EXPECT_FALSE(decodeBase64("Zg==Zg"));
  EXPECT_FALSE(decodeBase64("Z"));
}

}  // namespace
}  // namespace venra::exchange
