#pragma once
// The column-to-field mapping of an import and the run that adds one record per line: each
// line's values land in the fields their columns are assigned to, over the fields' preset
// texts, cut to each field's capacity.

#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

#include "app/address_record.h"
#include "import/import_text.h"

namespace venra::import {

using app::AddressRecord;

using app::kAddressFieldCount;

// Only the first 18 columns of a line can be assigned to a field.
inline constexpr int kImportColumns = 18;
inline constexpr int16_t kNoTarget = -1;

struct ImportMapping {
  // importMap: the target field (0 ... 16, the record's field numbers) of each column, or none.
  std::array<int16_t, kImportColumns> columns;
  // The assignment text of each target field: its preset value in every record; empty for none.
  std::array<std::string, kAddressFieldCount> presets;

  ImportMapping() { columns.fill(kNoTarget); }
  bool anyColumnAssigned() const;
};

// Stores text into field `target` cut to the field's capacity (and at its first zero byte).
void putImportValue(AddressRecord& record, int target, std::string_view text);

struct ImportLine {
  std::size_t values = 0;  // values read, at most fieldCount + 1
  bool endOfFile = false;  // the file ended before the line began; the record holds no line
};

// Reads one line into record: cleared, the presets put in, then every value of an assigned
// column over its field's preset. The line ends at its line feed, or after the value that
// exceeds fieldCount (the rest of that physical line then begins the next line).
ImportLine readImportLine(ValueReader& reader, const ImportMapping& mapping, std::size_t fieldCount,
                          AddressRecord& record);

// What the run asks of the program around it.
struct ImportRunHooks {
  // A line's value count differs from the first line's: true ends the run, this line not added.
  std::function<bool()> abortOnMismatch;
  // Adds the record; lastLine when no further line follows in the file. False when it could
  // not be stored: the run ends there.
  std::function<bool(const AddressRecord& record, bool lastLine)> add;
  // The number of lines stored so far in this run.
  std::function<void(int64_t added)> counted;
};

struct ImportOutcome {
  std::size_t lastValues = 0;  // the value count of the last line read
  int64_t added = 0;           // lines stored
  bool storeFailed = false;    // the run ended at a line that could not be stored
};

// Adds one record per line, from the first line to the end of the file, built in record (the
// record buffer): the name key from its names. Ends early at a Yes to the field-count question
// and at the first line that cannot be stored; the lines stored before stay.
ImportOutcome importLines(ValueReader& reader, const ImportMapping& mapping, std::size_t fieldCount,
                          AddressRecord& record, const ImportRunHooks& hooks);

}  // namespace venra::import
