// Arbitrary bytes as an import file: the first line read as column names, then every line
// mapped onto the record buffer as the import run does, each column to a field.
#include <cstddef>
#include <cstdint>

#include "import/import_mapping.h"
#include "import/import_text.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace venra::import;
  const std::span<const uint8_t> bytes(data, size);
  SpanSource first(bytes);
  const ColumnNames columns = readColumnNames(first);

  ImportMapping mapping;
  for (int k = 0; k < kImportColumns; ++k) {
    mapping.columns[k] = static_cast<int16_t>((k * 7) % (kAddressFieldCount + 1) - 1);
  }
  for (std::size_t t = 0; t < columns.names.size() && t < mapping.presets.size(); ++t) {
    mapping.presets[t] = columns.names[t];
  }
  SpanSource all(bytes);
  ImportTextReader reader(all);
  AddressRecord record{};
  int answers = 0;
  ImportRunHooks hooks;
  hooks.abortOnMismatch = [&answers] { return ++answers % 5 == 0; };
  // Now and then a line cannot be stored, which ends the run.
  hooks.add = [](const AddressRecord& r, bool) {
    volatile char sink = r.nameKey[0];
    (void)sink;
    return r.nameKey[0] != '!';
  };
  importLines(reader, mapping, columns.count, record, hooks);
  return 0;
}
