// Feeds arbitrary bytes to the export as a stored record (database bytes are outside input),
// with the choice of fields, separators and filters taken from the input too, then to the
// control list's line splitter. Nothing may crash; every record line ends with "\r\n"; and when
// the separators leave quoting possible, the line splits back into exactly the values written.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#include "lists/export_file.h"

using namespace venra::app;
using namespace venra::lists;

namespace {

// Splits a record line the way a reader of quoted delimited text does.
std::vector<std::string> splitLine(std::string_view line, char separator,
                                   std::optional<char> recordSeparator) {
  line.remove_suffix(kExportLineEnd.size());
  if (recordSeparator) line.remove_suffix(1);
  std::vector<std::string> values;
  std::string value;
  bool quoted = false;
  for (std::size_t i = 0; i < line.size(); ++i) {
    const char c = line[i];
    if (quoted) {
      if (c == '"' && i + 1 < line.size() && line[i + 1] == '"') {
        value.push_back('"');
        ++i;
      } else if (c == '"') {
        quoted = false;
      } else {
        value.push_back(c);
      }
    } else if (c == separator) {
      values.push_back(std::move(value));
      value.clear();
    } else if (c == '"' && value.empty()) {
      quoted = true;
    } else {
      value.push_back(c);
    }
  }
  values.push_back(std::move(value));
  return values;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  constexpr std::size_t kOptionBytes = 8;
  if (size < kOptionBytes) return 0;
  const uint8_t* options = data;
  data += kOptionBytes;
  size -= kOptionBytes;

  AddressRecord record{};
  std::memcpy(&record, data, std::min(size, sizeof record));

  ExportJob job;
  job.kind = options[0] & 1 ? ExportKind::kWordProcessor : ExportKind::kSelfDefined;
  const uint32_t ticked = options[1] | options[2] << 8 | (options[3] & 1) << 16;
  for (int p = 0; p < kExportFieldCount; ++p) job.layout.ticked[p] = (ticked >> p) & 1;
  if (options[4] != 0) job.layout.fieldSeparator = static_cast<char>(options[4]);
  if (options[5] != 0) job.layout.recordSeparator = static_cast<char>(options[5]);
  for (std::size_t r = 0; r < job.filters.size(); ++r) {
    job.filters[r].relation = static_cast<FilterRelation>((options[6] >> (2 * r)) % 3);
    if (options[7] & (1 << r)) job.filters[r].text = std::string(fieldText(record, 16));
  }

  StringSink sink;
  if (!writeExportRecord(sink, job, record)) abort();
  const std::string& line = sink.bytes();
  if (!line.empty()) {
    if (line.size() < kExportLineEnd.size() || line.substr(line.size() - 2) != kExportLineEnd)
      abort();
    const auto sep = job.layout.fieldSeparator;
    const auto rec = job.layout.recordSeparator;
    const bool quotable = sep && *sep != '"' && *sep != '\r' && *sep != '\n' &&
                          (!rec || (*rec != '"' && *rec != '\r' && *rec != '\n' && *rec != *sep));
    if (quotable) {
      std::vector<std::string> expected;
      for (int p = 0; p < kExportFieldCount; ++p)
        if (job.layout.ticked[p]) expected.emplace_back(fieldText(record, kExportFields[p].field));
      if (!expected.empty() && splitLine(line, *sep, rec) != expected) abort();
    }
  }

  // The splitter on the whole input, and fed in two parts at a place the input chooses.
  ControlListLines whole;
  whole.feed(std::string_view(reinterpret_cast<const char*>(data), size));
  ControlListLines parts;
  const std::size_t cut = size == 0 ? 0 : options[0] % size;
  parts.feed(std::string_view(reinterpret_cast<const char*>(data), cut));
  parts.feed(std::string_view(reinterpret_cast<const char*>(data) + cut, size - cut));
  const std::vector<std::string> a = whole.finish(), b = parts.finish();
  if (a != b) abort();
  for (const std::string& piece : a)
    if (piece.size() > kExportLineMax) abort();
  return 0;
}
