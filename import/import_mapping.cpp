/*
 * Builds address records from a stream of values and hands them to hooks. For each line
 * readImportLine fills the record with the presets and lets assigned columns overwrite them;
 * importLines then builds the name key and calls the add hook. The caller's one record buffer is
 * reused for each line, so a hook must take what it needs during the call.
 */
#include "import/import_mapping.h"

#include <algorithm>
#include <cstring>

namespace venra::import {

using app::AddressRecord;
using app::buildNameKey;
using app::fieldBytes;
using app::kAddressFieldCount;

using app::kAddressFields;

bool ImportMapping::anyColumnAssigned() const {
  return std::any_of(columns.begin(), columns.end(), [](int16_t t) { return t != kNoTarget; });
}

void putImportValue(AddressRecord& record, int target, std::string_view text) {
  if (target < 0 || target >= kAddressFieldCount) return;
  const std::size_t size = kAddressFields[target].size;
  char* field = fieldBytes(record, target);
  std::memset(field, 0, size);
  // One byte stays zero as the terminator: in a field of 5 bytes "Berlin" becomes "Berl".
  const std::size_t length = std::min({text.size(), size - 1, text.find('\0')});
  std::memcpy(field, text.data(), length);
}

ImportLine readImportLine(ValueReader& reader, const ImportMapping& mapping, std::size_t fieldCount,
                          AddressRecord& record) {
  record = AddressRecord{};
  for (int target = 0; target < kAddressFieldCount; ++target) {
    if (!mapping.presets[target].empty()) putImportValue(record, target, mapping.presets[target]);
  }
  ImportLine line;
  std::string value;
  for (;;) {
    const ValueEnd end = reader.next(value);
    if (end == ValueEnd::kFile) {
      line.endOfFile = true;
      return line;
    }
    if (line.values < kImportColumns && mapping.columns[line.values] != kNoTarget)
      putImportValue(record, mapping.columns[line.values], value);
    ++line.values;
    // With fieldCount 3, a line of five values returns at the fourth, so importLines sees 4 and
    // treats it as a mismatch.
    if (end == ValueEnd::kLine || line.values > fieldCount) return line;
  }
}

ImportOutcome importLines(ValueReader& reader, const ImportMapping& mapping, std::size_t fieldCount,
                          AddressRecord& record, const ImportRunHooks& hooks) {
  ImportOutcome outcome;
  for (;;) {
    const ImportLine line = readImportLine(reader, mapping, fieldCount, record);
    if (line.endOfFile) return outcome;
    outcome.lastValues = line.values;
    // Stopping here leaves the mismatched line out; otherwise it is added with the values it has.
    if (line.values != fieldCount && hooks.abortOnMismatch && hooks.abortOnMismatch())
      return outcome;
    buildNameKey(record);
    if (hooks.add && !hooks.add(record, reader.atEnd())) {
      outcome.storeFailed = true;
      return outcome;
    }
    ++outcome.added;
    if (hooks.counted) hooks.counted(outcome.added);
  }
}

}  // namespace venra::import
