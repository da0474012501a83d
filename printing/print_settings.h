#pragma once
// What the print dialog remembers between runs, in `venra.druck` beside the settings block:
// the sheet of one's own, the chosen sheet and envelope, the sender line and the ticked list
// columns. No Qt here.

#include <cstdint>
#include <string>

#include "printing/key_value_file.h"
#include "printing/label_templates.h"

namespace venra::printing {

inline constexpr std::string_view kPrintSettingsExtension = "druck";

struct PrintSettings {
  LabelTemplate ownSheet{std::string(kOwnSheetName), 3, 8, 70.0, 37.0, 0.0, 0.5, 70.0, 37.0};
  int sheetChoice = 0;     // index into labelTemplates(), or its size for the own sheet
  int envelopeChoice = 0;  // index into kEnvelopeFormats
  std::string sender;      // sender line of envelopes (UTF-8)
  uint32_t listColumns = 0x77;  // bit n: field n is a column of the address list
};

PrintSettings printSettingsFrom(const KeyValues& values);
KeyValues keyValuesOf(const PrintSettings& settings);

}  // namespace venra::printing
