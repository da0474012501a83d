#include "search/record_texts.h"

#include <cstddef>
#include <cstring>

namespace venra::search {
namespace {

std::string_view fieldAt(const uint8_t* record, std::size_t offset, std::size_t size) {
  const char* text = reinterpret_cast<const char*>(record + offset);
  return std::string_view(text, strnlen(text, size));
}

}  // namespace

RecordTexts recordTexts(std::span<const uint8_t, sizeof(app::AddressRecord)> record,
                        const unitext::AddressText* unicode) {
  RecordTexts texts;
  if (unicode != nullptr) {
    texts.utf8 = true;
    for (int n = 0; n < app::kAddressFieldCount; ++n) texts.fields[n] = unicode->fields[n];
    texts.fields[kNoteField] = unicode->note;
    return texts;
  }
  for (int n = 0; n < app::kAddressFieldCount; ++n) {
    const app::AddressField& field = app::kAddressFields[n];
    texts.fields[n] = fieldAt(record.data(), field.offset, field.size);
  }
  texts.fields[kNoteField] = fieldAt(record.data(), offsetof(app::AddressRecord, Notiz),
                                     sizeof(app::AddressRecord::Notiz));
  return texts;
}

}  // namespace venra::search
