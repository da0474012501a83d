#pragma once
// Delimited text as spreadsheets and our own exports write it, value by value: the character
// set (UTF-8 or Windows-1252), the separator (";", tab or ","), RFC 4180 quoting ('"' around a
// value, '""' inside it, separators and line breaks inside the quotes) and the import's
// 40-character values. An unquoted Windows-1252 file with ";" reads exactly as the import text
// format always did: carriage returns ignored wherever they stand, a line feed ends a line, and a
// value that already holds 40 characters ends at a further character (which is dropped). A
// 40-character cut counts characters, never bytes, so it never splits one. No Qt here: it works on
// bytes in memory.

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "app/address_record.h"
#include "exchange/text_codec.h"
#include "exchange/vcard.h"

namespace venra::exchange {

// The longest value passed on: one character more than the record's note holds, so that the
// caller sees what it has to cut.
inline constexpr std::size_t kCsvValueChars = sizeof(app::AddressRecord::Notiz);
inline constexpr std::array<char, 3> kCsvSeparators = {';', '\t', ','};

// The file's character set: a UTF-8 byte-order mark, or valid UTF-8 holding at least one
// multi-byte sequence, is UTF-8; anything else Windows-1252.
Charset detectCharset(std::string_view bytes);
// The separator that gives the first line (quotes respected) the most columns; ";" on a tie,
// then tab, then ",".
char detectSeparator(std::string_view bytes);
// The bytes without a leading UTF-8 byte-order mark.
std::string_view withoutBom(std::string_view bytes);

enum class CsvEnd {
  kValue,  // at a separator: the line goes on
  kLine,   // at the line's end
  kFile,   // the end of the file came before any byte of a new line: no value
};

struct CsvFormat {
  Charset charset = Charset::kWindows1252;
  char separator = ';';
  // Values as UTF-8, every character kept (the import with the text store); otherwise
  // Windows-1252 with stand-ins.
  bool unicodeValues = false;
};

class CsvReader {
 public:
  // bytes must outlive the reader; a byte-order mark at their start is skipped.
  CsvReader(std::string_view bytes, CsvFormat format);

  // The next value, in Windows-1252, at most kCsvValueChars characters.
  CsvEnd next(std::string& value);
  // True when nothing but carriage returns is left.
  bool atEnd();
  // How many of the bytes have been read.
  std::size_t consumed() const { return at_; }
  const CsvFormat& format() const { return format_; }

  // Values in which a character Windows-1252 cannot hold became the stand-in, and the line
  // (from 1) where the first of them began; 0 when none.
  std::size_t changedValues() const { return changedValues_; }
  std::size_t firstChangedLine() const { return firstChangedLine_; }

 private:
  CsvEnd nextQuoted(std::string& raw);
  bool closingQuoteAhead() const;
  std::size_t charLength(std::size_t at) const;
  void finishValue(const std::string& raw, std::size_t valueLine, std::string& value);

  std::string_view bytes_;
  CsvFormat format_;
  std::size_t at_ = 0;
  std::size_t line_ = 1;           // line of the next byte
  bool lineStarted_ = false;       // a byte other than a carriage return was read in this line
  bool quotesUnbalanced_ = false;  // a quote without its closing quote was seen: quotes are text
  std::size_t changedValues_ = 0;
  std::size_t firstChangedLine_ = 0;
};

}  // namespace venra::exchange

namespace venra::exchange {

// Whether the first line names the columns (the default of "Erste Zeile enthält Feldnamen"):
// yes when one of its values is a field label (as shown, or a default name, "Plz", "Anrede")
// or a usual column name of address lists, compared without case and surrounding blanks; also
// yes when none of its values holds a digit or "@" while a value of the second line does.
bool firstLineNamesColumns(const std::vector<std::string>& first,
                           const std::vector<std::string>& second, const FieldLabels& labels);

}  // namespace venra::exchange
