// Arbitrary bytes as the header line of an import file and as birthdays: the names split at
// "," and assigned as known exports are, every piece read as a birthday, and the assignments
// checked to name real columns.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "app/settings_block.h"
#include "exchange/birthday_text.h"
#include "exchange/import_values.h"
#include "exchange/vcard_mapping.h"
#include "import/known_columns.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace venra;
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  std::vector<std::string> names(1);
  for (char c : bytes) {
    if (c == ',') {
      names.emplace_back();
    } else {
      names.back().push_back(c);
    }
  }
  static const exchange::FieldLabels labels = exchange::fieldLabelsOf(app::defaultSettings());
  const import::AutoMapping mapping = import::autoAssign(names, labels);
  for (const import::AutoAssignment& a : mapping.columns)
    if (a.column >= names.size() || a.target < 0 || a.target > app::kAddressFieldCount)
      __builtin_trap();
  import::knownColumnNames(names, labels);
  import::homelessKinds(mapping.columns);
  for (const std::string& name : names) {
    const std::optional<std::string> date = exchange::birthdayDateText(name);
    if (date && !date->empty() && date->size() != 6 && date->size() != 10) __builtin_trap();
    for (int target = 0; target < app::kAddressFieldCount; ++target)
      exchange::cleanFieldValue(target, name);
    exchange::firstOwnGroup(name, ",");
  }
  exchange::birthdayDateText(bytes);
  return 0;
}
