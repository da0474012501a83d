#include "sync/contact_codec.h"

#include "exchange/vcard_mapping.h"
#include "exchange/vcard_reader.h"
#include "exchange/vcard_writer.h"

namespace venra::sync {

std::string recordDefaultMatchcode(const SyncOptions& options) {
  return unitext::cutToChars(options.defaultMatchcode,
                             unitext::fieldChars(exchange::kFieldMatchcode));
}

std::string encodeContact(const app::AddressRecord& record, const FieldValues& values,
                          std::string_view uid, const SyncOptions& options,
                          const std::optional<exchange::VcardPicture>& picture) {
  exchange::Contact contact;
  contact.record = record;
  contact.text = textOf(values);
  std::string& matchcode = contact.text->fields[exchange::kFieldMatchcode];
  if (matchcode == recordDefaultMatchcode(options)) matchcode.clear();
  contact.picture = picture;
  contact.uid = std::string(uid);
  return exchange::writeVcard(contact, options.labels,
                              exchange::VcardWriteOptions{exchange::VcardVersion::k30});
}

std::optional<SyncContact> decodeContact(std::string_view vcard, const SyncOptions& options) {
  exchange::VcardReadResult read =
      exchange::readVcards(vcard, options.labels, exchange::VcardReadOptions{false});
  if (read.contacts.empty()) return std::nullopt;
  exchange::Contact& first = read.contacts.front();
  unitext::AddressText text = first.text ? *first.text : unitext::decodeRecordText(first.record);
  std::string& matchcode = text.fields[exchange::kFieldMatchcode];
  if (matchcode.empty()) matchcode = recordDefaultMatchcode(options);
  app::AddressRecord record = first.record;
  unitext::renderText(text, record);
  // A last name beginning with "?" would make a catalogue record here, which is never
  // synchronised (and would look deleted): a blank in front keeps it an address.
  if (app::isCatalogueRecord(record)) {
    text.fields[exchange::kFieldNachname].insert(0, " ");
    text = unitext::limitText(text);
    unitext::renderText(text, record);
  }
  return SyncContact{record, valuesOf(text), first.uid, std::move(first.picture)};
}

}  // namespace venra::sync
