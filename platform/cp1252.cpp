#include "platform/cp1252.h"

#include <QList>
#include <array>

namespace venra::platform {
namespace {

// Unicode for the bytes 0x80 ... 0x9F; the undefined ones keep their own value (C1 controls).
constexpr std::array<char16_t, 32> kHighTable = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,  // 80 ... 87
    0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F,  // 88 ... 8F
    0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,  // 90 ... 97
    0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178,  // 98 ... 9F
};

void appendUtf8(std::string& out, char32_t ch) {
  if (ch < 0x80) {
    out.push_back(static_cast<char>(ch));
  } else if (ch < 0x800) {
    out.push_back(static_cast<char>(0xC0 | (ch >> 6)));
    out.push_back(static_cast<char>(0x80 | (ch & 0x3F)));
  } else {
    out.push_back(static_cast<char>(0xE0 | (ch >> 12)));
    out.push_back(static_cast<char>(0x80 | ((ch >> 6) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (ch & 0x3F)));
  }
}

}  // namespace

char32_t cp1252ToUnicode(std::uint8_t byte) {
  if (byte >= 0x80 && byte <= 0x9F) return kHighTable[byte - 0x80];
  return byte;
}

std::optional<std::uint8_t> unicodeToCp1252(char32_t ch) {
  if (ch < 0x80 || (ch >= 0xA0 && ch <= 0xFF)) return static_cast<std::uint8_t>(ch);
  for (std::size_t i = 0; i < kHighTable.size(); ++i) {
    if (kHighTable[i] == ch) return static_cast<std::uint8_t>(0x80 + i);
  }
  return std::nullopt;
}

bool isDefinedCp1252(std::uint8_t byte) {
  return !(byte == 0x81 || byte == 0x8D || byte == 0x8F || byte == 0x90 || byte == 0x9D);
}

QString fromCp1252(std::string_view bytes) {
  QString text;
  text.reserve(static_cast<qsizetype>(bytes.size()));
  for (char c : bytes)
    text.append(QChar(static_cast<char16_t>(cp1252ToUnicode(static_cast<std::uint8_t>(c)))));
  return text;
}

std::optional<std::string> toCp1252(const QString& text) {
  std::string bytes;
  bytes.reserve(static_cast<std::size_t>(text.size()));
  for (QChar ch : text) {
    auto byte = unicodeToCp1252(ch.unicode());
    if (!byte) return std::nullopt;
    bytes.push_back(static_cast<char>(*byte));
  }
  return bytes;
}

std::string toCp1252Lossy(const QString& text, char replacement) {
  std::string bytes;
  bytes.reserve(static_cast<std::size_t>(text.size()));
  const auto ucs4 = text.toUcs4();  // a surrogate pair is one character and one replacement
  for (char32_t ch : ucs4) {
    auto byte = unicodeToCp1252(ch);
    bytes.push_back(byte ? static_cast<char>(*byte) : replacement);
  }
  return bytes;
}

bool fitsCp1252(const QString& text) {
  for (QChar ch : text) {
    if (!unicodeToCp1252(ch.unicode())) return false;
  }
  return true;
}

std::string cp1252ToUtf8(std::string_view bytes) {
  std::string out;
  out.reserve(bytes.size() * 2);
  for (char c : bytes) appendUtf8(out, cp1252ToUnicode(static_cast<std::uint8_t>(c)));
  return out;
}

std::string utf8ToCp1252Lossy(std::string_view utf8, char replacement) {
  return toCp1252Lossy(QString::fromUtf8(utf8.data(), static_cast<qsizetype>(utf8.size())),
                       replacement);
}

}  // namespace venra::platform
