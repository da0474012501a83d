/*
 * Checks the conversions between names or paths and the text of a desktop file: decoding,
 * escaping, Exec quoting and slugs. The two decoders yield an empty result for input they refuse.
 * An Exec argument is quoted first and escaped second, so the round-trip test undoes the two in
 * the opposite order.
 */
#include "groupsetup/desktop_text.h"

#include <gtest/gtest.h>

#include "groupsetup/tests/setup_test_support.h"

namespace venra::groupsetup {
namespace {

TEST(DesktopText, TextIsUtf8OrWindows1252AndControlsAreRefused) {
  EXPECT_EQ(toDesktopText("Adressen"), "Adressen");
  EXPECT_EQ(toDesktopText("Gr\xC3\xBC\xC3\x9F"
                          "e"),
            "Gr\xC3\xBC\xC3\x9F"
            "e");
  // FC followed by DF is not valid UTF-8, so the bytes are read as Windows-1252: FC becomes C3 BC,
  // and 80 becomes the euro sign E2 82 AC.
  EXPECT_EQ(toDesktopText("Gr\xFC\xDF"
                          "e \x80"),
            "Gr\xC3\xBC\xC3\x9F"
            "e \xE2\x82\xAC");
  EXPECT_EQ(toDesktopText("a\tb\nc\r"), "a\tb\nc\r");
  EXPECT_EQ(toDesktopText("\xF0\x9F\x93\x96"), "\xF0\x9F\x93\x96");
  EXPECT_EQ(toDesktopText("\xC0\xAF"), "\xC3\x80\xC2\xAF");  // an overlong '/' is two letters
  // A lone 81 fails both readings: it is not valid UTF-8, and Windows-1252 assigns it no
  // character.
  for (const char* refused : {"a\x01", "\x7F", "x\x81", "\x1B[31m"}) {
    EXPECT_FALSE(toDesktopText(refused)) << refused;
  }
}

TEST(DesktopText, PathsKeepTheirBytesOrAreRefusedWhenNotUtf8) {
  EXPECT_EQ(toDesktopPath("/opt/Gr\xC3\xBC\xC3\x9F"
                          "e/venra"),
            "/opt/Gr\xC3\xBC\xC3\x9F"
            "e/venra");
  EXPECT_EQ(toDesktopPath("/opt/new\nline"), "/opt/new\nline");
  for (const char* refused : {"/opt/Gr\xFC\xDF"
                              "e/venra",
                              "/opt/\xC0\xAF", "/opt/a\x01"}) {
    EXPECT_FALSE(toDesktopPath(refused)) << refused;
  }
}

TEST(DesktopText, ValuesAreEscaped) {
  EXPECT_EQ(escapeValue("Meine Adressen"), "Meine Adressen");
  EXPECT_EQ(escapeValue("a\\b\nc\td\re"), "a\\\\b\\nc\\td\\re");
  EXPECT_EQ(escapeValue("  x y  "), "\\s\\sx y\\s\\s");
  EXPECT_EQ(escapeValue("   "), "\\s\\s\\s");
}

TEST(DesktopText, ExecArgumentsReadBackAsOneArgument) {
  // The empty argument needs a written pair of quotes; without them execArguments would return
  // xdg-open alone.
  const std::string cases[] = {
      "/opt/venra/venra",
      "/opt/my venra/venra",
      "/a\"b'c",
      "/$HOME/`id`",
      "/a\\b",
      "/100%/x %f",
      "/x;rm -rf ~|&<>*?#()",
      "/line\nbreak\ttab",
      "",
  };
  for (const std::string& arg : cases) {
    const std::string written = escapeValue(quoteExecArgument(arg));
    // Reading a value undoes the string escapes first, then the quoting.
    const std::string line = "Exec=xdg-open " + written;
    const std::string value = test::valueOf(line, "Exec");
    EXPECT_EQ(test::execArguments(value), (std::vector<std::string>{"xdg-open", arg})) << written;
  }
  EXPECT_EQ(quoteExecArgument("/opt/venra/venra"), "/opt/venra/venra");
  EXPECT_EQ(quoteExecArgument("/a b/$x"), "\"/a b/\\$x\"");
  EXPECT_EQ(quoteExecArgument("/50%"), "/50%%");
}

TEST(DesktopText, SlugsAreSafeFileNameParts) {
  struct Case {
    std::string text;
    std::size_t room;
    std::string slug;
  };
  // A run of other bytes becomes one dash, and dashes at the ends are dropped: "abcd efg" cut to 5
  // would end in a dash, so 4 bytes remain.
  const Case cases[] = {
      {"Adressen", 78, "adressen"},
      {"Meine Adressen 2026", 78, "meine-adressen-2026"},
      {"../../etc/passwd", 78, "etc-passwd"},
      {"..", 78, "group"},
      {"", 78, "group"},
      {"\"$HOME\";%x\n/\\", 78, "home-x"},
      {"Gr\xC3\xBC\xC3\x9F"
       "e",
       78, "gr-e"},
      {"abc def", 5, "abc-d"},
      {"abcd efg", 5, "abcd"},
  };
  for (const Case& c : cases) EXPECT_EQ(slug(c.text, c.room, "group"), c.slug) << c.text;
}

}  // namespace
}  // namespace venra::groupsetup
