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

// What the spelling rules see in a folded character.
enum class CharClass : uint8_t {
  kOther,
  kVowelBeforeE,  // a, o, u: an "e" after them goes
  kE,
  kS,
  kDigit,
  kSeparator,  // vanishes between two digits
};

constexpr std::array<CharClass, 256> kCharClasses = [] {
  std::array<CharClass, 256> classes{};
  for (char c : std::string_view("aou")) classes[static_cast<unsigned char>(c)] = CharClass::kVowelBeforeE;
  classes['e'] = CharClass::kE;
  classes['s'] = CharClass::kS;
  for (char c = '0'; c <= '9'; ++c) classes[static_cast<unsigned char>(c)] = CharClass::kDigit;
  for (char c : std::string_view(" /-.()")) classes[static_cast<unsigned char>(c)] = CharClass::kSeparator;
  return classes;
}();

// Writes folded characters with the German spelling rules: "e" after a, o or u goes (so "ue"
// and "ü" meet, both become "u"), as does "s" after "s" ("ß" and "ss" become "s"); separators
// after a digit wait to see whether a digit follows, and vanish when one does. It writes into
// room made ahead, at most kMostPerByte bytes for each byte of text.
class FoldWriter {
 public:
  explicit FoldWriter(char* at) : at_(at) {}

  void put(char c) {
    const CharClass kind = kCharClasses[static_cast<unsigned char>(c)];
    if (pending_ > 0) {
      if (kind == CharClass::kSeparator) {
        if (pending_ < kPendingMax) {
          held_[pending_++] = c;
          return;
        }
        flushPending();
      } else if (kind == CharClass::kDigit) {
        pending_ = 0;
      } else {
        flushPending();
      }
    }
    switch (kind) {
      case CharClass::kSeparator:
        if (last_ == CharClass::kDigit) {
          held_[pending_++] = c;
          return;
        }
        break;
      case CharClass::kE:
        if (last_ == CharClass::kVowelBeforeE) return;
        break;
      case CharClass::kS:
        if (last_ == CharClass::kS) return;
        break;
      default:
        break;
    }
    *at_++ = c;
    last_ = kind;
  }
  void put(std::string_view text) {
    for (char c : text) put(c);
  }
  // Ends the text: separators still held are written. The end of what was written.
  char* finish() {
    flushPending();
    return at_;
  }
  // A character outside ASCII that has no Latin base: its own bytes.
  void putOther(char32_t c) {
    flushPending();
    std::string bytes;
    platform::appendUtf8(bytes, c);
    for (char b : bytes) *at_++ = b;
    last_ = CharClass::kOther;
  }

 private:
  void flushPending() {
    for (int i = 0; i < pending_; ++i) *at_++ = held_[i];
    if (pending_ > 0) last_ = CharClass::kSeparator;
    pending_ = 0;
  }
  static constexpr int kPendingMax = 8;
  char* at_;
  CharClass last_ = CharClass::kOther;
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

// What each Windows-1252 byte folds to before the spelling rules, worked out once.
struct ByteFold {
  char bytes[kMostFoldedPerByte] = {};
  uint8_t length = 0;
};

const std::array<ByteFold, 256>& cp1252Folds() {
  static const std::array<ByteFold, 256> table = [] {
    std::array<ByteFold, 256> folds;
    for (int byte = 0; byte < 256; ++byte) {
      // Each byte alone, through a writer that keeps every character (no rule joins them).
      ByteFold& fold = folds[byte];
      FoldWriter writer(fold.bytes);
      foldCodePoint(writer, platform::cp1252ToUnicode(static_cast<uint8_t>(byte)));
      fold.length = static_cast<uint8_t>(writer.finish() - fold.bytes);
    }
    return folds;
  }();
  return table;
}

}  // namespace

char* foldUtf8Into(std::string_view utf8, char* at) {
  FoldWriter writer(at);
  for (std::size_t i = 0; i < utf8.size();) foldCodePoint(writer, nextCodePoint(utf8, i));
  return writer.finish();
}

char* foldCp1252Into(std::string_view bytes, char* at) {
  return foldCp1252FieldInto(bytes.data(), bytes.size(), at);
}

char* foldCp1252FieldInto(const char* field, std::size_t size, char* at) {
  const auto& table = cp1252Folds();
  FoldWriter writer(at);
  for (std::size_t i = 0; i < size && field[i] != '\0'; ++i) {
    const ByteFold& fold = table[static_cast<unsigned char>(field[i])];
    if (fold.length == 1) {
      writer.put(fold.bytes[0]);
    } else {
      writer.put(std::string_view(fold.bytes, fold.length));
    }
  }
  return writer.finish();
}

void foldUtf8(std::string_view utf8, std::string& out) {
  const std::size_t used = out.size();
  out.resize(used + utf8.size() * kMostFoldedPerByte);
  out.resize(static_cast<std::size_t>(foldUtf8Into(utf8, out.data() + used) - out.data()));
}

void foldCp1252(std::string_view bytes, std::string& out) {
  const std::size_t used = out.size();
  out.resize(used + bytes.size() * kMostFoldedPerByte);
  out.resize(static_cast<std::size_t>(foldCp1252Into(bytes, out.data() + used) - out.data()));
}

std::string foldedText(std::string_view utf8) {
  std::string out;
  foldUtf8(utf8, out);
  return out;
}

}  // namespace venra::search
