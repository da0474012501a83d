#include "exchange/csv_writer.h"

#include <array>

#include "exchange/text_codec.h"

namespace venra::exchange {
namespace {

constexpr char kQuote = '"';
// The fields in the order of the export's field boxes.
constexpr std::array<int, kAddressFieldCount> kColumnFields = {0, 16, 1,  2,  3,  4,  5,  6, 7,
                                                               8, 9,  10, 11, 12, 13, 14, 15};

// An empty value leaves early, since front() and back() need a character. The ";" is written out
// here, so a change of kSpreadsheetSeparator has to be made here too.
bool needsQuotes(std::string_view value) {
  if (value.empty()) return false;
  if (value.front() == ' ' || value.back() == ' ') return true;
  return value.find_first_of(";\"\r\n") != std::string_view::npos;
}

template <typename ValueOf>
std::string joinedLine(ValueOf valueOf) {
  std::string line;
  for (std::size_t i = 0; i < kColumnFields.size(); ++i) {
    if (i > 0) line.push_back(kSpreadsheetSeparator);
    appendCsvValue(line, valueOf(kColumnFields[i]));
  }
  line.append(kSpreadsheetLineEnd);
  return line;
}

}  // namespace

void appendQuoted(std::string& line, std::string_view value) {
  line.push_back(kQuote);
  for (char c : value) {
    if (c == kQuote) line.push_back(kQuote);
    line.push_back(c);
  }
  line.push_back(kQuote);
}

void appendCsvValue(std::string& line, std::string_view utf8) {
  if (needsQuotes(utf8)) {
    appendQuoted(line, utf8);
  } else {
    line.append(utf8);
  }
}

std::string spreadsheetHeader(const FieldLabels& labels) {
  return std::string(kUtf8Bom) +
         joinedLine([&labels](int field) { return cp1252ToUtf8Text(labels[field]); });
}

std::string spreadsheetLine(const unitext::AddressText& text) {
  return joinedLine([&text](int field) { return text.fields[field]; });
}

std::string spreadsheetLine(const AddressRecord& record) {
  return spreadsheetLine(unitext::decodeRecordText(record));
}

}  // namespace venra::exchange
