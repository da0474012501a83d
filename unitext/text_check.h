#pragma once
// The check and the clean-up of the text store for venra-check: every entry must decode and
// belong to a record with exactly the bytes it was saved with. Entries that do not (a record
// changed by a program that knows nothing of the store, a crash between the two writes of a
// save, damage) are stale: readers already ignore them, the repair drops them.

#include <cstdint>
#include <string>

namespace venra::unitext {

struct TextStoreCheck {
  int32_t entries = 0;  // entries read
  int32_t stale = 0;    // entries that belong to no record with their bytes
  int32_t broken = 0;   // entries that do not decode
  std::string report;   // one line per finding, then a summary line
  bool sound() const { return stale == 0 && broken == 0; }
};

// Checks the store tied to dataHandle (textStoreAttach). With drop, stale and broken entries
// are deleted and the store committed; the report says how many.
TextStoreCheck checkTextStore(int16_t dataHandle, bool drop);

}  // namespace venra::unitext
