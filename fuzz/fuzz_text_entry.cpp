// Feeds arbitrary bytes to the text store's entry decoder (as an entry record padded or cut to
// its size) and to the rendering: nothing may crash or read outside the bytes; an entry that
// decodes must encode to bytes that decode to the same entry, and its rendering must fit the
// record's fields.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string_view>
#include <vector>

#include "unitext/address_text.h"
#include "unitext/text_entry.h"
#include "unitext/transliterate.h"

using namespace venra::unitext;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::vector<uint8_t> bytes(kEntryBytes, 0);
  std::memcpy(bytes.data(), data, size < kEntryBytes ? size : kEntryBytes);
  if (auto entry = decodeEntry(bytes)) {
    auto again = decodeEntry(encodeEntry(*entry));
    if (!again || again->text != entry->text || again->recordNumber != entry->recordNumber) abort();
    venra::app::AddressRecord record{};
    renderText(entry->text, record);
    if (record.Notiz[sizeof record.Notiz - 1] != 0) abort();
  }
  // The same bytes as typed text: rendered, cut and counted without a fault.
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  AddressText typed;
  typed.fields[1] = std::string(text);
  typed.note = std::string(text);
  venra::app::AddressRecord record{};
  renderText(typed, record);
  if (record.Nachname[sizeof record.Nachname - 1] != 0) abort();
  (void)renderCp1252(text.substr(0, 256));
  return 0;
}
