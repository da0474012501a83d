#pragma once
// An import file read as spreadsheets write delimited text: its whole bytes, the character set
// and separator in use (detected, or as the user chose them) and the import's values from them.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "exchange/csv_reader.h"
#include "import/import_text.h"

namespace venra::import {

using exchange::Charset;
using exchange::CsvEnd;
using exchange::CsvFormat;
using exchange::CsvReader;

// The choices of the import dialog, in the order of their lists.
enum class CharsetChoice { kAutomatic, kUtf8, kWindows1252 };
enum class SeparatorChoice { kAutomatic, kSemicolon, kTab, kComma };
struct ImportFormatChoice {
  CharsetChoice charset = CharsetChoice::kAutomatic;
  SeparatorChoice separator = SeparatorChoice::kAutomatic;
};

// The character set and separator a file is read with under the choices.
CsvFormat resolveImportFormat(std::string_view bytes, ImportFormatChoice choice);

// The import's values from a file's bytes (which must outlive the reader).
class CsvValueReader final : public ValueReader {
 public:
  CsvValueReader(std::string_view bytes, CsvFormat format) : reader_(bytes, format) {}
  ValueEnd next(std::string& value) override;
  bool atEnd() override { return reader_.atEnd(); }
  bool unicodeValues() const override { return reader_.format().unicodeValues; }
  const CsvReader& csv() const { return reader_; }

 private:
  CsvReader reader_;
};

// Import files are read whole; a larger one is refused.
inline constexpr std::size_t kMaxImportFileBytes = std::size_t{256} << 20;
// The bytes of the regular file at path; nothing when it cannot be read or is too large.
std::optional<std::string> readImportFileBytes(const std::string& path);

// The first line's values (the column names, counted as readColumnNames counts them) and the
// second line's values (for the header rule).
struct FirstLines {
  ColumnNames columns;
  std::vector<std::string> second;
};
FirstLines readFirstLines(std::string_view bytes, CsvFormat format);

}  // namespace venra::import
