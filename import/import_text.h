#pragma once
// The import text format, read byte by byte: lines end at a line feed, carriage returns are
// ignored wherever they stand, values are separated by ";". A value is passed on with at most
// kCsvValueChars bytes; the rest of a longer one up to its separator is dropped (never taken as
// the next value, which would move every later column). Bytes are taken as they are; there is
// no quoting. A last line without a line feed ends at the end of the file, so that it is read
// like every other line.

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "exchange/csv_reader.h"

namespace venra::import {

using exchange::kCsvValueChars;

inline constexpr char kImportSeparator = ';';
// Column names and assignment texts hold at most this many characters.
inline constexpr std::size_t kImportValueChars = 40;

// Where the reader's bytes come from: an open file, or bytes in memory.
class ByteSource {
 public:
  virtual ~ByteSource() = default;
  // Up to buffer.size() bytes; 0 at the end (and after a read error).
  virtual std::size_t read(std::span<uint8_t> buffer) = 0;
};

class SpanSource final : public ByteSource {
 public:
  explicit SpanSource(std::span<const uint8_t> bytes) : bytes_(bytes) {}
  std::size_t read(std::span<uint8_t> buffer) override;

 private:
  std::span<const uint8_t> bytes_;
};

// How a value ended.
enum class ValueEnd {
  kValue,  // at a separator: the line goes on
  kLine,   // at the line's end
  kFile,   // the end of the file came before any byte of a new line: no value
};

// Where the import run takes its values from, one after the other.
class ValueReader {
 public:
  virtual ~ValueReader() = default;
  // The next value (at most kCsvValueChars characters, Windows-1252) into value.
  virtual ValueEnd next(std::string& value) = 0;
  // True when nothing but carriage returns is left.
  virtual bool atEnd() = 0;
  // True when the values come as UTF-8 with every character kept, not as Windows-1252.
  virtual bool unicodeValues() const { return false; }
};

// Reads values from a source through a small buffer; never holds more than one value.
class ImportTextReader final : public ValueReader {
 public:
  explicit ImportTextReader(ByteSource& source, char separator = kImportSeparator);

  ValueEnd next(std::string& value) override;
  bool atEnd() override;

 private:
  int peekByte();  // -1 at the end
  ByteSource& source_;
  char separator_;
  std::array<uint8_t, 4096> buffer_{};
  std::size_t position_ = 0;
  std::size_t filled_ = 0;
  bool lineStarted_ = false;  // a byte other than a carriage return was read since the line began
};

// The first line of a file: its values as column names (each cut to kImportValueChars), and
// how many there are. Only the first kMaxListedColumns names are kept; the count counts them all.
inline constexpr std::size_t kMaxListedColumns = 1000;
struct ColumnNames {
  std::vector<std::string> names;
  std::size_t count = 0;
};
ColumnNames readColumnNames(ByteSource& source, char separator = kImportSeparator);

}  // namespace venra::import
