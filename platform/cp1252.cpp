#include "platform/cp1252.h"

#include <QList>

namespace venra::platform {
bool isDefinedCp1252(std::uint8_t byte) {
  return !(byte == 0x81 || byte == 0x8D || byte == 0x8F || byte == 0x90 || byte == 0x9D);
}

QString fromCp1252(std::string_view bytes) {
  // One character per byte, written in place: long lists of texts are converted at once.
  QString text(static_cast<qsizetype>(bytes.size()), Qt::Uninitialized);
  QChar* out = text.data();
  for (char c : bytes)
    *out++ = QChar(static_cast<char16_t>(cp1252ToUnicode(static_cast<std::uint8_t>(c))));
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
