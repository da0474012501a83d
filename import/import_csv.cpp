#include "import/import_csv.h"

#include <array>

#include "import/import_file.h"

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
  format.separator = choice.separator == SeparatorChoice::kAutomatic
                         ? exchange::detectSeparator(bytes)
                         : kChosenSeparators[static_cast<int>(choice.separator) - 1];
  return format;
}

ValueEnd CsvValueReader::next(std::string& value) { return valueEndOf(reader_.next(value)); }

std::optional<std::string> readImportFileBytes(const std::string& path) {
  ImportFile file(path);
  if (!file.isOpen()) return std::nullopt;
  std::string bytes;
  std::array<uint8_t, 64 * 1024> buffer{};
  for (;;) {
    const std::size_t n = file.read(buffer);
    if (n == 0) break;
    if (bytes.size() + n > kMaxImportFileBytes) return std::nullopt;
    bytes.append(reinterpret_cast<const char*>(buffer.data()), n);
  }
  return bytes;
}

FirstLines readFirstLines(std::string_view bytes, CsvFormat format) {
  FirstLines lines;
  CsvReader reader(bytes, format);
  std::string value;
  for (;;) {
    const CsvEnd end = reader.next(value);
    if (end == CsvEnd::kFile) return lines;
    if (lines.columns.names.size() < kMaxListedColumns) lines.columns.names.push_back(value);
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
