#include "search/german_fold.h"

#include <array>

#include "platform/cp1252_code.h"

namespace venra::search {
namespace {

// Base letters of U+0100 ... U+017F (Latin Extended-A); '*' marks the two ligatures.
constexpr std::string_view kExtendedA =
    "aaaaaacccccccc"  // 0100 ... 010D
    "dddd"            // 010E ... 0111
    "eeeeeeeeee"      // 0112 ... 011B
    "gggggggg"        // 011C ... 0123
    "hhhh"            // 0124 ... 0127
    "iiiiiiiiii"      // 0128 ... 0131
    "**"              // 0132, 0133: ij
    "jj"              // 0134, 0135
    "kkk"             // 0136 ... 0138
    "llllllllll"      // 0139 ... 0142
    "nnnnnnnnn"       // 0143 ... 014B
    "oooooo"          // 014C ... 0151
    "**"              // 0152, 0153: oe
    "rrrrrr"          // 0154 ... 0159
    "ssssssss"        // 015A ... 0161
    "tttttt"          // 0162 ... 0167
    "uuuuuuuuuuuu"    // 0168 ... 0173
    "ww"              // 0174, 0175
    "yyy"             // 0176 ... 0178
    "zzzzzz"          // 0179 ... 017E
    "s";              // 017F
static_assert(kExtendedA.size() == 0x80);

// Base letters of U+00C0 ... U+00FF, upper and lower case alike; '*' marks the characters
// that fold to more than one letter or to themselves.
constexpr std::string_view kLatin1 = "aaaaaa*ceeeeiiiidnooooo*ouuuuy**";
static_assert(kLatin1.size() == 0x20);

// The separators that vanish between two digits.
bool isDigitSeparator(char c) {
  return c == ' ' || c == '/' || c == '-' || c == '.' || c == '(' || c == ')';
}
bool isDigit(char c) { return c >= '0' && c <= '9'; }

// Writes folded characters with the German spelling rules: "e" after a, o or u goes (so "ue"
// and "ü" meet, both become "u"), as does "s" after "s" ("ß" and "ss" become "s"); separators
// after a digit wait to see whether a digit follows, and vanish when one does.
class FoldWriter {
 public:
  explicit FoldWriter(std::string& out) : out_(out) {}
  ~FoldWriter() { flushPending(); }

  void put(char c) {
    if (pending_ > 0) {
      if (isDigitSeparator(c)) {
        if (pending_ < kPendingMax) {
          held_[pending_++] = c;
          return;
        }
        flushPending();
      } else if (isDigit(c)) {
        pending_ = 0;
      } else {
        flushPending();
      }
    }
    const char last = out_.empty() ? '\0' : out_.back();
    if (isDigitSeparator(c) && isDigit(last)) {
      held_[pending_++] = c;
      return;
    }
    if (c == 'e' && (last == 'a' || last == 'o' || last == 'u')) return;
    if (c == 's' && last == 's') return;
    out_.push_back(c);
  }
  void put(std::string_view text) {
    for (char c : text) put(c);
  }
  // A character outside ASCII that has no Latin base: its own bytes.
  void putOther(char32_t c) {
    flushPending();
    platform::appendUtf8(out_, c);
  }

 private:
  void flushPending() {
    out_.append(held_, pending_);
    pending_ = 0;
  }
  static constexpr int kPendingMax = 8;
  std::string& out_;
  char held_[kPendingMax] = {};
  int pending_ = 0;
};

void foldCodePoint(FoldWriter& out, char32_t c) {
  if (c < 0x80) {
    if (c >= 'A' && c <= 'Z') {
      out.put(static_cast<char>(c + ('a' - 'A')));
    } else if (c < 0x20 || c == 0x7F) {
      out.put(' ');
    } else {
      out.put(static_cast<char>(c));
    }
    return;
  }
  if (c >= 0xC0 && c <= 0xFF) {
    const char base = kLatin1[c & 0x1F];
    if (base != '*') return out.put(base);
    switch (c & 0x1F) {
      case 0x06: return out.put("ae");               // Æ æ
      case 0x1E: return out.put("th");               // Þ þ
      case 0x1F: return out.put(c == 0xDF ? "ss" : "y");  // ß, ÿ
      default: return out.putOther(c);                // × ÷
    }
  }
  if (c >= 0x100 && c < 0x180) {
    const char base = kExtendedA[c - 0x100];
    if (base != '*') return out.put(base);
    return out.put(c < 0x140 ? "ij" : "oe");
  }
  if (c == 0x218 || c == 0x219) return out.put('s');  // Ș ș
  if (c == 0x21A || c == 0x21B) return out.put('t');  // Ț ț
  if (c == 0xA0 || c == 0x2007 || c == 0x202F) return out.put(' ');  // no-break spaces
  if (c == 0x2010 || c == 0x2011 || c == 0x2013 || c == 0x2014) return out.put('-');
  if (c >= 0x391 && c <= 0x3A9 && c != 0x3A2) return out.putOther(c + 0x20);  // Greek
  if (c >= 0x410 && c <= 0x42F) return out.putOther(c + 0x20);                // Cyrillic
  if (c >= 0x400 && c <= 0x40F) return out.putOther(c + 0x50);
  out.putOther(c);
}

// Decodes one UTF-8 character at text[i]; a malformed byte stands for itself in Windows-1252.
char32_t nextCodePoint(std::string_view text, std::size_t& i) {
  const auto byte = [&](std::size_t k) { return static_cast<unsigned char>(text[k]); };
  const unsigned char lead = byte(i);
  int length = lead < 0x80 ? 1 : lead >= 0xC2 && lead < 0xE0 ? 2 : lead >= 0xE0 && lead < 0xF0 ? 3
               : lead >= 0xF0 && lead < 0xF5                   ? 4
                                                               : 0;
  if (length == 1) {
    ++i;
    return lead;
  }
  if (length == 0 || i + length > text.size()) {
    ++i;
    return platform::cp1252ToUnicode(lead);
  }
  char32_t c = lead & (0x7F >> length);
  for (int k = 1; k < length; ++k) {
    const unsigned char next = byte(i + k);
    if ((next & 0xC0) != 0x80) {
      ++i;
      return platform::cp1252ToUnicode(lead);
    }
    c = (c << 6) | (next & 0x3F);
  }
  // Overlong forms and surrogates are malformed too.
  if ((length == 3 && c < 0x800) || (length == 4 && (c < 0x10000 || c > 0x10FFFF)) ||
      (c >= 0xD800 && c <= 0xDFFF)) {
    ++i;
    return platform::cp1252ToUnicode(lead);
  }
  i += length;
  return c;
}

}  // namespace

void foldUtf8(std::string_view utf8, std::string& out) {
  FoldWriter writer(out);
  for (std::size_t i = 0; i < utf8.size();) foldCodePoint(writer, nextCodePoint(utf8, i));
}

void foldCp1252(std::string_view bytes, std::string& out) {
  FoldWriter writer(out);
  for (char b : bytes) {
    const auto byte = static_cast<unsigned char>(b);
    // The common case first: lower-case letters and digits stand for themselves.
    if ((byte >= 'a' && byte <= 'z') || (byte >= '0' && byte <= '9')) {
      writer.put(static_cast<char>(byte));
    } else {
      foldCodePoint(writer, platform::cp1252ToUnicode(byte));
    }
  }
}

std::string foldedText(std::string_view utf8) {
  std::string out;
  foldUtf8(utf8, out);
  return out;
}

}  // namespace venra::search
