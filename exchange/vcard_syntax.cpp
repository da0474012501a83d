#include "exchange/vcard_syntax.h"

#include <algorithm>
#include <array>

namespace venra::exchange {
namespace {

// A character's position is its 6-bit value; encodeBase64 indexes this string and decodeBase64
// builds its reverse table from it, so the order must not change.
constexpr std::string_view kBase64Alphabet =
    "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

// UTF-8 bytes after the first of a character have the bit form 10xxxxxx; foldLine uses this to
// find where a character starts.
bool isContinuation(char c) { return (static_cast<uint8_t>(c) & 0xC0) == 0x80; }

// The part of a logical line before its value: where the first ':' outside quotes stands.
std::size_t valueColon(std::string_view line) {
  // Quotes matter because a quoted parameter may hold a colon: in X="a:b":v the colon at index 4
  // is passed over and 7 is returned.
  bool quoted = false;
  for (std::size_t i = 0; i < line.size(); ++i) {
    if (line[i] == '"') quoted = !quoted;
    if (line[i] == ':' && !quoted) return i;
  }
  return std::string_view::npos;
}

// A 2.1 quoted-printable value whose line ends with "=" goes on in the next line.
bool continuesQuotedPrintable(std::string_view line) {
  if (line.empty() || line.back() != '=') return false;
  const std::size_t colon = valueColon(line);
  if (colon == std::string_view::npos) return false;
  // A closing "=" alone is not enough, since base64 padding also ends a line that way; the
  // encoding must be named before the colon.
  return upperAscii(line.substr(0, colon)).find("QUOTED-PRINTABLE") != std::string::npos;
}

int hexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  return -1;
}

// Splits at separators outside double quotes.
std::vector<std::string_view> splitOutsideQuotes(std::string_view text, char separator) {
  std::vector<std::string_view> parts;
  bool quoted = false;
  std::size_t start = 0;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '"') quoted = !quoted;
    if (text[i] == separator && !quoted) {
      parts.push_back(text.substr(start, i - start));
      start = i + 1;
    }
  }
  // The rest is added even when empty, so the result has at least one part; parseContentLine
  // relies on that when it reads parts[0].
  parts.push_back(text.substr(start));
  return parts;
}

// Quotes are dropped before the caret forms are decoded: a ^' becomes a real '"' that belongs to
// the value and must survive.
std::string unquote(std::string_view text) {
  std::string out;
  for (char c : text)
    if (c != '"') out.push_back(c);
  return uncaret(out);
}

}  // namespace

std::vector<std::string> ContentLine::paramValues(std::string_view paramName) const {
  std::vector<std::string> values;
  for (const VcardParam& param : params) {
    // A 2.1 bare value ("HOME", "QUOTED-PRINTABLE") is a type or an encoding.
    const bool bare = param.name.empty() && (paramName == "TYPE" || paramName == "ENCODING");
    // Parameter names were stored in upper case and are compared exactly here, so paramName must
    // be given in upper case too.
    if (param.name != paramName && !bare) continue;
    for (const std::string& value : param.values) {
      for (std::string_view part : splitOutsideQuotes(value, ','))
        if (!part.empty()) values.push_back(upperAscii(part));
    }
  }
  return values;
}

bool ContentLine::hasParamValue(std::string_view paramName, std::string_view value) const {
  const std::vector<std::string> values = paramValues(paramName);
  return std::any_of(values.begin(), values.end(),
                     [value](const std::string& v) { return equalsIgnoringCase(v, value); });
}

bool VcardLineReader::physical(std::string_view& line) {
  if (at_ >= text_.size()) return false;
  const std::size_t end = text_.find_first_of("\r\n", at_);
  if (end == std::string_view::npos) {
    line = text_.substr(at_);
    at_ = text_.size();
    return true;
  }
  line = text_.substr(at_, end - at_);
  at_ = end + (text_[end] == '\r' && end + 1 < text_.size() && text_[end + 1] == '\n' ? 2 : 1);
  return true;
}

bool VcardLineReader::next(std::string& line, std::size_t* begin, std::size_t* end) {
  line.clear();
  bool have = false;
  std::size_t lastEnd = at_;
  bool joinNext = false;  // the line is a quoted-printable value ending in "="
  for (;;) {
    const std::size_t before = at_;
    std::string_view physicalLine;
    if (!physical(physicalLine)) {
      if (end != nullptr) *end = lastEnd;
      return have;
    }
    if (have && joinNext) {
      line.pop_back();
      line.append(physicalLine);
    } else if (have && !physicalLine.empty() &&
               (physicalLine[0] == ' ' || physicalLine[0] == '\t')) {
      line.append(physicalLine.substr(1));
    } else if (physicalLine.empty()) {
      continue;
    } else if (have) {
      at_ = before;  // the next logical line begins here
      if (end != nullptr) *end = lastEnd;
      return true;
    } else {
      line.assign(physicalLine);
      have = true;
      if (begin != nullptr) *begin = before;
    }
    lastEnd = at_;
    joinNext = continuesQuotedPrintable(line);
  }
}

std::vector<std::string> unfoldVcardLines(std::string_view text) {
  std::vector<std::string> lines;
  VcardLineReader reader(text);
  for (std::string line; reader.next(line);) lines.push_back(line);
  return lines;
}

std::vector<VcardLine> unfoldVcardLinesAt(std::string_view text) {
  std::vector<VcardLine> lines;
  VcardLineReader reader(text);
  VcardLine line;
  while (reader.next(line.text, &line.begin, &line.end)) lines.push_back(line);
  return lines;
}

std::size_t valueColonOf(std::string_view line) { return valueColon(line); }

std::vector<std::string_view> splitParams(std::string_view head) {
  return splitOutsideQuotes(head, ';');
}

std::optional<ContentLine> parseContentLine(std::string_view line) {
  const std::size_t colon = valueColon(line);
  if (colon == std::string_view::npos) return std::nullopt;
  const std::vector<std::string_view> parts = splitOutsideQuotes(line.substr(0, colon), ';');
  std::string_view name = parts[0];
  const std::size_t dot = name.rfind('.');
  // The group is cut off and not kept: "item1.TEL" gives the name "TEL".
  if (dot != std::string_view::npos) name = name.substr(dot + 1);
  if (name.empty()) return std::nullopt;
  ContentLine content;
  content.name = upperAscii(name);
  content.value = std::string(line.substr(colon + 1));
  for (std::size_t i = 1; i < parts.size(); ++i) {
    VcardParam param;
    const std::size_t equals = parts[i].find('=');
    if (equals == std::string_view::npos) {
      param.values.push_back(unquote(parts[i]));
    } else {
      param.name = upperAscii(parts[i].substr(0, equals));
      // Splits at the first "=" only, so later ones stay in the value. A comma list is stored as
      // one string here and divided in paramValues.
      param.values.push_back(unquote(parts[i].substr(equals + 1)));
    }
    content.params.push_back(std::move(param));
  }
  return content;
}

std::string unescapeText(std::string_view value) {
  std::string out;
  out.reserve(value.size());
  for (std::size_t i = 0; i < value.size(); ++i) {
    if (value[i] != '\\' || i + 1 == value.size()) {
      out.push_back(value[i]);
      continue;
    }
    const char next = value[++i];
    if (next == 'n' || next == 'N') {
      out.push_back('\n');
    } else if (next == '\\' || next == ',' || next == ';' || next == ':') {
      out.push_back(next);
    } else {
      out.push_back('\\');
      out.push_back(next);
    }
  }
  return out;
}

std::vector<std::string_view> splitEscaped(std::string_view value, char separator) {
  std::vector<std::string_view> parts;
  std::size_t start = 0;
  for (std::size_t i = 0; i < value.size(); ++i) {
    // Skips whatever follows a backslash, so an escaped separator does not split: a\;b;c at ";"
    // gives a\;b and c. Unescaping first would make the two kinds of separator look alike.
    if (value[i] == '\\') {
      ++i;
    } else if (value[i] == separator) {
      parts.push_back(value.substr(start, i - start));
      start = i + 1;
    }
  }
  parts.push_back(value.substr(std::min(start, value.size())));
  return parts;
}

std::string escapeText(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (c == '\r' || c == '\n') {
      // Takes "\r\n" as one break, so it yields a single \n escape.
      if (c == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ++i;
      out.append("\\n");
    } else if (c == '\\' || c == ',' || c == ';') {
      out.push_back('\\');
      out.push_back(c);
    } else {
      out.push_back(c);
    }
  }
  return out;
}

std::string paramValue(std::string_view text) {
  std::string out;
  // An empty value is written as a pair of quotes.
  bool quote = text.empty();
  for (char c : text) {
    if (c == '^') {
      out.append("^^");
    } else if (c == '"') {
      // With '"' replaced by its caret form, no quote inside the value can end the quoting early:
      // a "b" becomes "a ^'b^'".
      out.append("^'");
    } else if (c == '\n' || c == '\r') {
      out.append("^n");
    } else {
      if (c == ';' || c == ':' || c == ',' || c == ' ' || static_cast<uint8_t>(c) >= 0x80)
        quote = true;
      out.push_back(c);
    }
  }
  return quote ? "\"" + out + "\"" : out;
}

std::string uncaret(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '^' && i + 1 < text.size()) {
      const char next = text[i + 1];
      if (next == 'n' || next == 'N') {
        out.push_back('\n');
        ++i;
        continue;
      }
      if (next == '\'' || next == '^') {
        // Both characters are consumed, so a caret made here is not read again: ^^n gives ^n and
        // not a line break. A caret before anything else stays as it is.
        out.push_back(next == '\'' ? '"' : '^');
        ++i;
        continue;
      }
    }
    out.push_back(text[i]);
  }
  return out;
}

std::string foldLine(std::string_view line) {
  std::string out;
  out.reserve(line.size() + line.size() / 64 * 3 + 2);
  // 200 ASCII octets come out as pieces of 75, 74 and 51, the later two each behind a blank.
  std::size_t room = kVcardLineOctets;
  while (line.size() > room) {
    std::size_t cut = room;
    while (cut > 1 && isContinuation(line[cut])) --cut;  // never inside a character
    out.append(line.substr(0, cut));
    out.append(kVcardLineEnd);
    out.push_back(' ');
    line.remove_prefix(cut);
    room = kVcardLineOctets - 1;  // the blank counts
  }
  out.append(line);
  out.append(kVcardLineEnd);
  return out;
}

std::string decodeQuotedPrintable(std::string_view value) {
  std::string out;
  out.reserve(value.size());
  for (std::size_t i = 0; i < value.size(); ++i) {
    // Yields bytes, not characters: =C3=A4 becomes the two bytes C3 and A4, whose character set is
    // left to the caller. Line-ending "=" signs were already removed by unfoldVcardLines.
    if (value[i] == '=' && i + 2 < value.size()) {
      const int high = hexValue(value[i + 1]);
      const int low = hexValue(value[i + 2]);
      if (high >= 0 && low >= 0) {
        out.push_back(static_cast<char>(high * 16 + low));
        i += 2;
        continue;
      }
    }
    out.push_back(value[i]);
  }
  return out;
}

std::string encodeBase64(std::span<const uint8_t> bytes) {
  std::string out;
  out.reserve((bytes.size() + 2) / 3 * 4);
  for (std::size_t i = 0; i < bytes.size(); i += 3) {
    const std::size_t n = std::min<std::size_t>(3, bytes.size() - i);
    // Up to three bytes fill a 24-bit group from the top, read as four 6-bit digits. The single
    // byte 4D gives digits 19 and 16, then padding: TQ==.
    uint32_t group = uint32_t{bytes[i]} << 16;
    if (n > 1) group |= uint32_t{bytes[i + 1]} << 8;
    if (n > 2) group |= bytes[i + 2];
    out.push_back(kBase64Alphabet[(group >> 18) & 63]);
    out.push_back(kBase64Alphabet[(group >> 12) & 63]);
    out.push_back(n > 1 ? kBase64Alphabet[(group >> 6) & 63] : '=');
    out.push_back(n > 2 ? kBase64Alphabet[group & 63] : '=');
  }
  return out;
}

std::optional<std::vector<uint8_t>> decodeBase64(std::string_view text) {
  // Built once, on the first call; -1 marks bytes outside the alphabet.
  static const std::array<int8_t, 256> kValues = [] {
    std::array<int8_t, 256> values{};
    values.fill(-1);
    for (std::size_t i = 0; i < kBase64Alphabet.size(); ++i)
      values[static_cast<uint8_t>(kBase64Alphabet[i])] = static_cast<int8_t>(i);
    return values;
  }();
  std::vector<uint8_t> out;
  out.reserve(text.size() / 4 * 3 + 3);
  uint32_t group = 0;
  int bits = 0;
  std::size_t digits = 0;
  bool padding = false;
  for (char c : text) {
    if (c == ' ' || c == '\t' || c == '\r' || c == '\n') continue;
    if (c == '=') {
      padding = true;
      continue;
    }
    const int8_t value = kValues[static_cast<uint8_t>(c)];
    // Once a "=" has been seen only more "=" or blanks may follow; a further digit fails the whole
    // text.
    if (value < 0 || padding) return std::nullopt;
    group = (group << 6) | static_cast<uint32_t>(value);
    bits += 6;
    ++digits;
    // A byte is due once 8 bits are waiting: for TQ, 19 * 64 + 16 = 1232 holds 12 bits, and 1232
    // >> 4 is 77, or 4D. Masking keeps just the unused low bits, so group cannot overflow.
    if (bits >= 8) {
      bits -= 8;
      out.push_back(static_cast<uint8_t>(group >> bits));
      group &= (1u << bits) - 1;
    }
  }
  // One digit left over carries 6 bits, too few for a byte. Two or three left over are accepted,
  // with or without padding.
  if (digits % 4 == 1) return std::nullopt;
  return out;
}

}  // namespace venra::exchange
