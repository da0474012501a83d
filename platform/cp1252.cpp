#include "platform/cp1252.h"

#include <QList>
#include <cstring>

namespace venra::platform {
bool isDefinedCp1252(std::uint8_t byte) {
  return !(byte == 0x81 || byte == 0x8D || byte == 0x8F || byte == 0x90 || byte == 0x9D);
}

namespace {

// Whether any byte lies in 0x80 ... 0x9F (its top three bits 100), eight bytes at a time.
bool holdsHighControls(std::string_view bytes) {
  constexpr std::uint64_t kOnes = 0x0101010101010101u;
  std::size_t i = 0;
  for (; i + 8 <= bytes.size(); i += 8) {
    std::uint64_t word;
    std::memcpy(&word, bytes.data() + i, sizeof word);
    const std::uint64_t v = (word & (0xE0 * kOnes)) ^ (0x80 * kOnes);  // 0 where it is such a byte
    if (((v - kOnes) & ~v & (0x80 * kOnes)) != 0) return true;
  }
  for (; i < bytes.size(); ++i) {
    if ((static_cast<std::uint8_t>(bytes[i]) & 0xE0) == 0x80) return true;
  }
  return false;
}

}  // namespace

QString fromCp1252(std::string_view bytes) {
  // Windows-1252 is Latin-1 but for 0x80 ... 0x9F: Qt's quick widening of Latin-1, then the
  // bytes of that range mended (long lists of texts are converted at once).
  QString text = QString::fromLatin1(bytes.data(), static_cast<qsizetype>(bytes.size()));
  if (!holdsHighControls(bytes)) return text;
  for (std::size_t i = 0; i < bytes.size(); ++i) {
    const auto byte = static_cast<std::uint8_t>(bytes[i]);
    if (byte >= 0x80 && byte <= 0x9F)
      text[static_cast<qsizetype>(i)] = QChar(static_cast<char16_t>(cp1252ToUnicode(byte)));
  }
  return text;
}

// Goes through UTF-16 units: a character beyond U+FFFF comes as two surrogates, and neither has a
// byte, so the result is nothing.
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
  // Only a first guess: the byte 0x80 becomes U+20AC, which takes three bytes in UTF-8, so the
  // string may still grow.
  out.reserve(bytes.size() * 2);
  for (char c : bytes) appendUtf8(out, cp1252ToUnicode(static_cast<std::uint8_t>(c)));
  return out;
}

std::string utf8ToCp1252Lossy(std::string_view utf8, char replacement) {
  return toCp1252Lossy(QString::fromUtf8(utf8.data(), static_cast<qsizetype>(utf8.size())),
                       replacement);
}

}  // namespace venra::platform
