// Arbitrary bytes as a spreadsheet file: the character set and separator detected, then every
// value read with the detected format and with each character set and separator chosen by
// hand, the first two lines judged by the header rule.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "app/settings_block.h"
#include "exchange/csv_reader.h"

namespace {

using namespace venra::exchange;

std::vector<std::vector<std::string>> readLines(std::string_view bytes, CsvFormat format,
                                                std::size_t maxLines) {
  CsvReader reader(bytes, format);
  std::vector<std::vector<std::string>> lines(1);
  std::string value;
  for (;;) {
    const CsvEnd end = reader.next(value);
    if (end == CsvEnd::kFile) break;
    if (value.size() > kCsvValueChars) __builtin_trap();
    if (lines.size() <= maxLines) lines.back().push_back(value);
    if (end == CsvEnd::kLine) lines.emplace_back();
  }
  reader.atEnd();
  return lines;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  const CsvFormat detected{detectCharset(bytes), detectSeparator(bytes)};
  const auto lines = readLines(bytes, detected, 2);
  static const FieldLabels labels = fieldLabelsOf(venra::app::defaultSettings());
  firstLineNamesColumns(lines[0], lines.size() > 1 ? lines[1] : std::vector<std::string>{}, labels);
  for (Charset charset : {Charset::kUtf8, Charset::kWindows1252})
    for (char separator : kCsvSeparators) readLines(bytes, {charset, separator}, 0);
  return 0;
}
