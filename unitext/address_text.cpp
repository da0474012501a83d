#include "unitext/address_text.h"

#include <cstring>

#include "app/form_text.h"
#include "platform/cp1252_code.h"
#include "unitext/transliterate.h"

namespace venra::unitext {
namespace {

std::string decodeCp1252(std::string_view bytes) {
  std::string out;
  out.reserve(bytes.size());
  for (char b : bytes)
    platform::appendUtf8(out, platform::cp1252ToUnicode(static_cast<std::uint8_t>(b)));
  return out;
}

// Length of the UTF-8 sequence that starts with lead (1 for a broken byte).
std::size_t sequenceLength(std::string_view utf8, std::size_t at) {
  const auto lead = static_cast<std::uint8_t>(utf8[at]);
  std::size_t length = lead < 0xC0 ? 1 : lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : 4;
  if (at + length > utf8.size()) return 1;
  for (std::size_t k = 1; k < length; ++k) {
    if ((static_cast<std::uint8_t>(utf8[at + k]) & 0xC0) != 0x80) return 1;
  }
  return length;
}

// The rendering cut to a field's bytes less the terminator, written with zeros behind.
void putRendering(char* field, std::size_t size, std::string_view utf8) {
  if (platform::isAscii(utf8)) {
    app::putFixedText(field, size, utf8);  // ASCII is its own rendering
  } else {
    app::putFixedText(field, size, renderCp1252(utf8));
  }
}

}  // namespace

std::size_t fieldChars(int n) { return app::kAddressFields[n].size - 1; }

AddressText decodeRecordText(const app::AddressRecord& record) {
  AddressText text;
  for (int n = 0; n < app::kAddressFieldCount; ++n)
    text.fields[n] = decodeCp1252(app::fieldText(record, n));
  text.note = decodeCp1252(app::fixedText(record.Notiz));
  return text;
}

namespace {

// The first maxChars code points of utf8 (never inside a character).
std::string_view firstChars(std::string_view utf8, std::size_t maxChars) {
  if (utf8.size() <= maxChars) return utf8;  // no character is shorter than a byte
  std::size_t at = 0;
  for (std::size_t chars = 0; at < utf8.size() && chars < maxChars; ++chars)
    at += sequenceLength(utf8, at);
  return utf8.substr(0, at);
}

// What a stored text keeps of a value: up to a zero byte (nothing behind it can be kept), cut
// to maxChars.
std::string_view keptChars(const std::string& utf8, std::size_t maxChars) {
  return firstChars(utf8.c_str(), maxChars);
}

}  // namespace

std::string cutToChars(std::string_view utf8, std::size_t maxChars) {
  return std::string(firstChars(utf8, maxChars));
}

std::size_t charCount(std::string_view utf8) {
  std::size_t chars = 0;
  for (std::size_t at = 0; at < utf8.size(); ++chars) at += sequenceLength(utf8, at);
  return chars;
}

AddressText limitText(const AddressText& text) {
  AddressText limited;
  for (int n = 0; n < app::kAddressFieldCount; ++n)
    limited.fields[n] = std::string(keptChars(text.fields[n], fieldChars(n)));
  limited.note = std::string(keptChars(text.note, kNoteChars));
  return limited;
}

void renderText(const AddressText& text, app::AddressRecord& record) {
  for (int n = 0; n < app::kAddressFieldCount; ++n) {
    putRendering(app::fieldBytes(record, n), app::kAddressFields[n].size,
                 keptChars(text.fields[n], fieldChars(n)));
  }
  putRendering(record.Notiz, sizeof record.Notiz, keptChars(text.note, kNoteChars));
  app::buildNameKey(record);
}

namespace {

// The value up to a zero byte, cut to maxChars; cut tells whether more followed.
std::string takeValue(std::string_view utf8, std::size_t maxChars, bool& cut) {
  const std::string_view value = utf8.substr(0, std::min(utf8.size(), utf8.find('\0')));
  std::string kept = cutToChars(value, maxChars);
  cut = kept.size() < value.size();
  return kept;
}

}  // namespace

bool setFieldText(AddressText& text, app::AddressRecord& record, int n, std::string_view utf8) {
  bool cut = false;
  text.fields[n] = takeValue(utf8, fieldChars(n), cut);
  putRendering(app::fieldBytes(record, n), app::kAddressFields[n].size, text.fields[n]);
  return cut;
}

bool setNoteText(AddressText& text, app::AddressRecord& record, std::string_view utf8) {
  bool cut = false;
  text.note = takeValue(utf8, kNoteChars, cut);
  putRendering(record.Notiz, sizeof record.Notiz, text.note);
  return cut;
}

namespace {

// True when utf8, up to a zero byte and cut to maxChars, is the UTF-8 of these Windows-1252
// bytes: limitText against decodeRecordText for one field, without building either.
bool holdsAsCp1252(const std::string& utf8, std::size_t maxChars, std::string_view cp1252) {
  const std::string_view kept = keptChars(utf8, maxChars);
  std::size_t pos = 0;
  for (char b : cp1252) {
    const char32_t c = platform::cp1252ToUnicode(static_cast<std::uint8_t>(b));
    if (c < 0x80) {
      if (pos == kept.size() || kept[pos] != b) return false;
      ++pos;
      continue;
    }
    std::string one;  // two or three bytes: no allocation
    platform::appendUtf8(one, c);
    if (kept.compare(pos, one.size(), one) != 0) return false;
    pos += one.size();
  }
  return pos == kept.size();
}

}  // namespace

bool recordHoldsText(const AddressText& text, const app::AddressRecord& record) {
  for (int n = 0; n < app::kAddressFieldCount; ++n) {
    if (!holdsAsCp1252(text.fields[n], fieldChars(n), app::fieldText(record, n))) return false;
  }
  return holdsAsCp1252(text.note, kNoteChars, app::fixedText(record.Notiz));
}

}  // namespace venra::unitext
