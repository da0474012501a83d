// A wastebasket entry from any bytes (a damaged or foreign wastebasket file): it decodes or is
// refused, and what decodes encodes back to an entry that decodes the same. The first bytes also
// go to the reader of the days entries are kept.
#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string_view>

#include "wastebasket/keep_setting.h"
#include "wastebasket/trash_entry.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
  using namespace venra::wastebasket;
  venra::wastebasket::parseKeepDays(
      std::string_view(reinterpret_cast<const char*>(data), std::min<std::size_t>(size, 16)));
  static EntryBytes bytes;
  bytes.fill(0);
  std::memcpy(bytes.data(), data, std::min(size, bytes.size()));
  TrashEntry entry;
  if (!decodeEntry(bytes, entry)) return 0;
  static EntryBytes again;
  encodeEntry(entry, again);
  TrashEntry back;
  if (!decodeEntry(again, back) || back.key != entry.key || back.deletedAt != entry.deletedAt ||
      back.recordNumber != entry.recordNumber || back.text != entry.text ||
      std::memcmp(&back.record, &entry.record, sizeof entry.record) != 0)
    std::abort();
  return 0;
}
