#include "lists/export_layout.h"

#include <array>
#include <optional>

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

// The bytes that make a value need quotes: the line ends and the layout's separators.
struct QuotedBytes {
  std::array<bool, 256> marks{};
  bool quotesProtect = true;  // false when the quote is itself a separator
};

QuotedBytes quotedBytesOf(const ExportLayout& layout) {
  QuotedBytes q;
  for (const std::optional<char>& separator : {layout.fieldSeparator, layout.recordSeparator}) {
    if (!separator) continue;
    q.marks[static_cast<unsigned char>(*separator)] = true;
    if (*separator == kQuote) q.quotesProtect = false;
  }
  q.marks['\r'] = q.marks['\n'] = true;
  return q;
}

bool needsQuotes(std::string_view value, const QuotedBytes& q) {
  if (!q.quotesProtect) return false;
  if (!value.empty() && value.front() == kQuote) return true;
  for (char c : value)
    if (q.marks[static_cast<unsigned char>(c)]) return true;
  return false;
}

void appendValue(std::string& line, std::string_view value, const QuotedBytes& q) {
  if (needsQuotes(value, q)) {
    exchange::appendQuoted(line, value);
  } else {
    line.append(value);
  }
}

}  // namespace

std::optional<char> separatorOf(std::string_view editText) {
  if (editText.empty()) return std::nullopt;
  return editText.front();
}

void appendExportValue(std::string& line, std::string_view value, const ExportLayout& layout) {
  appendValue(line, value, quotedBytesOf(layout));
}

std::string exportRecordLine(const AddressRecord& record, const ExportLayout& layout) {
  std::string line;
  line.reserve(kExportLineReserve);
  bool any = false;
  const QuotedBytes quoted = quotedBytesOf(layout);
  for (int position = 0; position < kExportFieldCount; ++position) {
    if (!layout.ticked[position]) continue;
    appendValue(line, fieldText(record, kExportFields[position].field), quoted);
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
