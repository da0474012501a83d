#include "lists/export_layout.h"

#include "exchange/csv_writer.h"

namespace venra::lists {

using app::AddressRecord;
using app::fieldName;
using app::fieldText;
using app::SettingsBlock;

namespace {

constexpr char kQuote = '"';
constexpr char kWordSeparator = ';';

// Column names of the word-processor header, as entries of the field-name table; -1 is the
// fixed name "Anrede".
constexpr int kAnredeColumn = -1;
constexpr std::array<int, kExportFieldCount> kWordColumns = {
    0, kAnredeColumn, 1, 2, 3, 5, 4, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15};
constexpr std::string_view kAnredeName = "Anrede";
// Room that holds a whole line of most records at once.
constexpr std::size_t kExportLineReserve = 320;

bool needsQuotes(std::string_view value, const ExportLayout& layout) {
  const auto isSeparator = [&layout](char c) {
    return (layout.fieldSeparator && c == *layout.fieldSeparator) ||
           (layout.recordSeparator && c == *layout.recordSeparator);
  };
  // Quotes cannot protect a value when the quote is itself a separator.
  if (isSeparator(kQuote)) return false;
  if (!value.empty() && value.front() == kQuote) return true;
  for (char c : value)
    if (c == '\r' || c == '\n' || isSeparator(c)) return true;
  return false;
}

}  // namespace

std::optional<char> separatorOf(std::string_view editText) {
  if (editText.empty()) return std::nullopt;
  return editText.front();
}

void appendExportValue(std::string& line, std::string_view value, const ExportLayout& layout) {
  if (needsQuotes(value, layout)) {
    exchange::appendQuoted(line, value);
  } else {
    line.append(value);
  }
}

std::string exportRecordLine(const AddressRecord& record, const ExportLayout& layout) {
  std::string line;
  line.reserve(kExportLineReserve);
  bool any = false;
  for (int position = 0; position < kExportFieldCount; ++position) {
    if (!layout.ticked[position]) continue;
    appendExportValue(line, fieldText(record, kExportFields[position].field), layout);
    if (layout.fieldSeparator) line.push_back(*layout.fieldSeparator);
    any = true;
  }
  // The last field separator gives way to the record separator or the line end.
  if (any && layout.fieldSeparator) line.pop_back();
  if (layout.recordSeparator) line.push_back(*layout.recordSeparator);
  line.append(kExportLineEnd);
  return line;
}

std::string wordProcessorHeader(const SettingsBlock& names) {
  ExportLayout layout;
  layout.fieldSeparator = kWordSeparator;
  std::string header;
  for (std::size_t i = 0; i < kWordColumns.size(); ++i) {
    if (i > 0) header.push_back(kWordSeparator);
    const int column = kWordColumns[i];
    appendExportValue(header, column == kAnredeColumn ? kAnredeName : fieldName(names, column),
                      layout);
  }
  return header;
}

}  // namespace venra::lists
