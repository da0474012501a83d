#include "import/import_csv.h"

#include <array>

#include "import/import_file.h"
#include "platform/safe_file.h"

namespace venra::import {
namespace {

constexpr std::array<char, 3> kChosenSeparators = {';', '\t', ','};

ValueEnd valueEndOf(CsvEnd end) {
  switch (end) {
    case CsvEnd::kValue:
      return ValueEnd::kValue;
    case CsvEnd::kLine:
      return ValueEnd::kLine;
    case CsvEnd::kFile:
      break;
  }
  return ValueEnd::kFile;
}

}  // namespace

CsvFormat resolveImportFormat(std::string_view bytes, ImportFormatChoice choice) {
  CsvFormat format;
  switch (choice.charset) {
    case CharsetChoice::kAutomatic:
      format.charset = exchange::detectCharset(bytes);
      break;
    case CharsetChoice::kUtf8:
      format.charset = Charset::kUtf8;
      break;
    case CharsetChoice::kWindows1252:
      format.charset = Charset::kWindows1252;
      break;
  }
  // kAutomatic is 0 in the enum, so a chosen separator sits one place lower in the array: kTab is
  // 2 and picks index 1, the tab.
  format.separator = choice.separator == SeparatorChoice::kAutomatic
                         ? exchange::detectSeparator(bytes)
                         : kChosenSeparators[static_cast<int>(choice.separator) - 1];
  return format;
}

ValueEnd CsvValueReader::next(std::string& value) { return valueEndOf(reader_.next(value)); }

std::optional<std::string> readImportFileBytes(const std::string& path) {
  return platform::readWholeFile(path, kMaxImportFileBytes);
}

FirstLines readFirstLines(std::string_view bytes, CsvFormat format) {
  FirstLines lines;
  CsvReader reader(bytes, format);
  std::string value;
  for (;;) {
    const CsvEnd end = reader.next(value);
    if (end == CsvEnd::kFile) return lines;
    if (lines.columns.names.size() < kMaxListedColumns)
      lines.columns.names.push_back(value.substr(0, kImportValueChars));
    ++lines.columns.count;
    if (end == CsvEnd::kLine) break;
  }
  for (;;) {
    const CsvEnd end = reader.next(value);
    if (end == CsvEnd::kFile) break;
    if (lines.second.size() < kMaxListedColumns) lines.second.push_back(value);
    if (end == CsvEnd::kLine) break;
  }
  return lines;
}

}  // namespace venra::import
