#include "exchange/csv_reader.h"

#include <algorithm>

#include "app/settings_block.h"
#include "exchange/ascii_case.h"
#include "platform/cp1252_code.h"

namespace venra::exchange {
namespace {

constexpr char kQuote = '"';
constexpr char kCarriageReturn = '\r';
constexpr char kLineFeed = '\n';

// The number of columns of the first line with this separator.
std::size_t firstLineColumns(std::string_view bytes, char separator) {
  // A line has one value more than separators: a;"b;c";d counts 3 for the semicolon and 1 for the
  // comma.
  std::size_t columns = 1;
  bool quoted = false, valueStart = true;
  for (char c : bytes) {
    if (quoted) {
      if (c == kQuote) quoted = false;  // '""' turns quoting off and on again
      continue;
    }
    if (c == kLineFeed) break;
    if (c == kQuote && valueStart) {
      // valueStart stays true, so the second quote of a doubled pair can turn quoting on again.
      quoted = true;
      continue;
    }
    if (c == kCarriageReturn) continue;
    valueStart = c == separator;
    if (c == separator) ++columns;
  }
  return columns;
}

}  // namespace

std::string_view withoutBom(std::string_view bytes) {
  return bytes.substr(0, kUtf8Bom.size()) == kUtf8Bom ? bytes.substr(kUtf8Bom.size()) : bytes;
}

// Pure ASCII counts as Windows-1252, where its bytes mean the same. A lone 0xFC is not valid UTF-8
// and gives Windows-1252, while the pair 0xC3 0xBC gives UTF-8.
Charset detectCharset(std::string_view bytes) {
  if (bytes.substr(0, kUtf8Bom.size()) == kUtf8Bom) return Charset::kUtf8;
  return hasNonAscii(bytes) && isValidUtf8(bytes) ? Charset::kUtf8 : Charset::kWindows1252;
}

char detectSeparator(std::string_view bytes) {
  // A BOM left in place would keep a quote right after it from counting as the start of a value.
  bytes = withoutBom(bytes);
  char best = kCsvSeparators[0];
  std::size_t most = 0;
  for (char separator : kCsvSeparators) {
    const std::size_t columns = firstLineColumns(bytes, separator);
    // On a tie the earlier entry of kCsvSeparators stays, so empty input gives the first one.
    if (columns > most) {
      most = columns;
      best = separator;
    }
  }
  return best;
}

CsvReader::CsvReader(std::string_view bytes, CsvFormat format)
    : bytes_(withoutBom(bytes)), format_(format) {}

std::size_t CsvReader::charLength(std::size_t at) const {
  if (format_.charset == Charset::kWindows1252) return 1;
  std::size_t next = at;
  nextCodePoint(bytes_, next);
  return next - at;
}

// Whether the quote at at_ - 1 is closed: a '"' not doubled follows before the end.
bool CsvReader::closingQuoteAhead() const {
  // The scan crosses line feeds, because a quoted value may span lines. Doubled quotes are skipped
  // as pairs.
  for (std::size_t i = at_; i < bytes_.size(); ++i) {
    if (bytes_[i] != kQuote) continue;
    if (i + 1 < bytes_.size() && bytes_[i + 1] == kQuote) {
      ++i;
      continue;
    }
    return true;
  }
  return false;
}

void CsvReader::finishValue(const std::string& raw, std::size_t valueLine, std::string& value) {
  if (format_.unicodeValues) {
    value = format_.charset == Charset::kWindows1252
                ? cp1252ToUtf8Text(std::string_view(raw).substr(0, kCsvValueChars))
                : raw;
    return;
  }
  if (format_.charset == Charset::kWindows1252) {
    value = raw.substr(0, std::min(raw.size(), kCsvValueChars));
    return;
  }
  const Cp1252Cut text = utf8ToCp1252Cut(raw, kCsvValueChars);
  value = text.text.bytes;
  if (text.text.standIns > 0) {
    if (changedValues_++ == 0) firstChangedLine_ = valueLine;
  }
}

// The rest of a quoted value: up to its closing quote, '""' as '"'; bytes after the closing
// quote up to the separator or line end still belong to the value (as spreadsheets read them).
CsvEnd CsvReader::nextQuoted(std::string& raw) {
  std::size_t chars = 0;
  const auto keep = [&](std::size_t from, std::size_t length) {
    // Characters past the limit are counted but not kept, so an overlong quoted value is still
    // read to its end. The limit counts characters, not bytes: a two-byte UTF-8 character uses up
    // one.
    if (chars < kCsvValueChars) raw.append(bytes_.substr(from, length));
    ++chars;
  };
  while (at_ < bytes_.size()) {
    const char c = bytes_[at_];
    if (c == kQuote) {
      if (at_ + 1 < bytes_.size() && bytes_[at_ + 1] == kQuote) {
        keep(at_, 1);
        at_ += 2;
        continue;
      }
      ++at_;
      break;
    }
    // A line feed inside quotes belongs to the value but still moves the line count.
    if (c == kLineFeed) ++line_;
    const std::size_t length = charLength(at_);
    keep(at_, length);
    at_ += length;
  }
  while (at_ < bytes_.size()) {
    const char c = bytes_[at_];
    if (c == kLineFeed) {
      ++at_;
      ++line_;
      lineStarted_ = false;
      return CsvEnd::kLine;
    }
    ++at_;
    if (c == kCarriageReturn) continue;
    if (c == format_.separator) return CsvEnd::kValue;
    // at_ already stands one past the start of the character, hence the - 1 here and below: a
    // two-byte character at 10 is kept from 10, and at_ goes from 11 to 12.
    const std::size_t length = charLength(at_ - 1);
    keep(at_ - 1, length);
    at_ += length - 1;
  }
  lineStarted_ = false;
  return CsvEnd::kLine;
}

CsvEnd CsvReader::next(std::string& value) {
  std::string raw;
  std::size_t chars = 0;
  bool first = true;
  const std::size_t valueLine = line_;
  CsvEnd end = CsvEnd::kLine;
  for (;;) {
    if (at_ == bytes_.size()) {
      if (!lineStarted_) {
        value.clear();
        return CsvEnd::kFile;
      }
      lineStarted_ = false;
      end = CsvEnd::kLine;
      break;
    }
    const char c = bytes_[at_];
    if (c == kCarriageReturn) {
      ++at_;
      continue;
    }
    if (c == kLineFeed) {
      ++at_;
      ++line_;
      lineStarted_ = false;
      end = CsvEnd::kLine;
      break;
    }
    lineStarted_ = true;
    if (c == format_.separator) {
      ++at_;
      end = CsvEnd::kValue;
      break;
    }
    if (first && c == kQuote && !quotesUnbalanced_) {
      ++at_;
      if (closingQuoteAhead()) {
        end = nextQuoted(raw);
        break;
      }
      quotesUnbalanced_ = true;  // an unclosed quote is an ordinary character
      --at_;
    }
    first = false;
    // The run of bytes up to what ends the value (no character of several bytes holds one of
    // those); past the longest value the rest is dropped, and the value goes on.
    std::size_t runEnd = at_;
    while (runEnd < bytes_.size() && bytes_[runEnd] != kCarriageReturn &&
           bytes_[runEnd] != kLineFeed && bytes_[runEnd] != format_.separator) {
      ++runEnd;
    }
    const std::string_view run = bytes_.substr(at_, runEnd - at_);
    if (format_.charset == Charset::kWindows1252 || platform::isAscii(run)) {
      const std::size_t taken = std::min(run.size(), kCsvValueChars - chars);  // a byte each
      raw.append(run.substr(0, taken));
      chars += taken;
    } else {
      for (std::size_t at = at_; at < runEnd && chars < kCsvValueChars; ++chars) {
        const std::size_t length = charLength(at);
        raw.append(bytes_.substr(at, length));
        at += length;
      }
    }
    at_ = runEnd;
  }
  finishValue(raw, valueLine, value);
  return end;
}

// Moving past carriage returns here changes no value, since next would drop them too.
bool CsvReader::atEnd() {
  while (at_ < bytes_.size() && bytes_[at_] == kCarriageReturn) ++at_;
  return at_ == bytes_.size();
}

}  // namespace venra::exchange

namespace venra::exchange {
namespace {

// Column names that address lists of other programs use (Windows-1252).
constexpr std::string_view kUsualColumnNames[] = {"Name",
                                                  "Vorname",
                                                  "Nachname",
                                                  "Stra\xdf"
                                                  "e",
                                                  "Strasse",
                                                  "PLZ",
                                                  "Ort",
                                                  "Stadt",
                                                  "Telefon",
                                                  "E-Mail",
                                                  "Email",
                                                  "Firma",
                                                  "Anrede",
                                                  "Titel",
                                                  "Geburtstag",
                                                  "Land",
                                                  "Mobil",
                                                  "Handy",
                                                  "Fax",
                                                  "Telefax",
                                                  "Plz",
                                                  "Sonstiges",
                                                  "Matchcode",
                                                  "Bemerkung",
                                                  "Notiz"};

bool looksLikeData(const std::string& value) {
  return value.find_first_of("0123456789@") != std::string::npos;
}

}  // namespace

bool firstLineNamesColumns(const std::vector<std::string>& first,
                           const std::vector<std::string>& second, const FieldLabels& labels) {
  // A single known name decides at once, even if other values of the line hold digits.
  for (const std::string& value : first) {
    for (const std::string& label : labels)
      if (sameName(value, label)) return true;
    for (std::string_view name : kUsualColumnNames)
      if (sameName(value, name)) return true;
    for (std::string_view name : app::kDefaultFieldNames)
      if (sameName(value, name)) return true;
  }
  // Without a known name, the first line must be free of digits and @ and the second must have
  // some: "Kunde" above "12" gives true, above "Berlin" false. An empty second line gives false.
  if (first.empty() || std::any_of(first.begin(), first.end(), looksLikeData)) return false;
  return std::any_of(second.begin(), second.end(), looksLikeData);
}

}  // namespace venra::exchange
