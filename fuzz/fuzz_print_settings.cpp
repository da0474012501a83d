// The print settings file: any bytes give settings whose own sheet is usable.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "printing/print_settings.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  const venra::printing::PrintSettings settings =
      venra::printing::printSettingsFrom(venra::printing::parseKeyValues(text));
  if (!venra::printing::templateProblem(settings.ownSheet).empty()) std::abort();
  venra::printing::formatKeyValues(venra::printing::keyValuesOf(settings));
  return 0;
}
