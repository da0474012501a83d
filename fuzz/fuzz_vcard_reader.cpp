// Arbitrary bytes as a vCard file: the cards counted and read (folded lines, quoted-printable,
// charsets, base64 pictures, cards within cards), then each record written as a card again in
// both versions and read back; the values that want a field of their own are found.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "app/settings_block.h"
#include "exchange/field_names_offer.h"
#include "exchange/vcard_reader.h"
#include "exchange/vcard_writer.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace venra::exchange;
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  static const FieldLabels labels = fieldLabelsOf(venra::app::defaultSettings());
  const std::size_t cards = countVcards(bytes);
  const VcardReadResult read = readVcards(bytes, labels);
  if (read.contacts.size() + static_cast<std::size_t>(read.skippedWithoutName) > cards)
    __builtin_trap();
  for (const Contact& contact : read.contacts) {
    // Pictures come from the file's own bytes: never more than the file held.
    if (contact.picture && contact.picture->bytes.size() > size) __builtin_trap();
    for (VcardVersion version : {VcardVersion::k30, VcardVersion::k40}) {
      const VcardReadResult again = readVcards(writeVcard(contact, labels, {version}), labels);
      if (again.contacts.size() + static_cast<std::size_t>(again.skippedWithoutName) != 1)
        __builtin_trap();
    }
  }
  if (vcardWantedNames(bytes, labels).size() > 3) __builtin_trap();
  return 0;
}
