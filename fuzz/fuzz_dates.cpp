// Birthday texts come from record bytes in files anyone can edit: check, age and age text for
// arbitrary bytes, with a fixed today so that runs repeat.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "dates/date_text.h"
#include "dates/today.h"

using namespace venra::dates;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  ScopedToday today({2026, 12, 20});
  std::string_view text(reinterpret_cast<const char*>(data), size);
  int16_t check = dateCheck(text);
  if (check != 0 && check != kDateBadDayOrMonth && check != kDateBadYear) std::abort();
  int16_t age = dateAge(text);
  std::string shown = showAge(text);
  if (check >= 0) {
    if (age < 2026 - 2100 - 1 || age > 2026 - 1900) std::abort();
    if (shown.rfind("Alter ", 0) != 0) std::abort();
  } else if (!shown.empty()) {
    std::abort();
  }
  return 0;
}
