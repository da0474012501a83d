#include "sync/contact_codec.h"

#include <cstring>

#include "exchange/vcard_reader.h"
#include "exchange/vcard_writer.h"

namespace venra::sync {

std::string encodeContact(const app::AddressRecord& record, std::string_view uid,
                          const exchange::FieldLabels& labels,
                          const std::optional<exchange::VcardPicture>& picture) {
  exchange::Contact contact;
  contact.record = record;
  contact.picture = picture;
  contact.uid = std::string(uid);
  return exchange::writeVcard(contact, labels,
                              exchange::VcardWriteOptions{exchange::VcardVersion::k30});
}

std::optional<SyncContact> decodeContact(std::string_view vcard,
                                         const exchange::FieldLabels& labels) {
  exchange::VcardReadResult read = exchange::readVcards(vcard, labels);
  if (read.contacts.empty()) return std::nullopt;
  exchange::Contact& first = read.contacts.front();
  // A last name beginning with "?" would make a catalogue record here, which is never
  // synchronised (and would look deleted): a blank in front keeps it an address.
  if (app::isCatalogueRecord(first.record)) {
    app::AddressRecord& r = first.record;
    std::memmove(r.Nachname + 1, r.Nachname, sizeof r.Nachname - 2);
    r.Nachname[0] = ' ';
    r.Nachname[sizeof r.Nachname - 1] = '\0';
    app::buildNameKey(r);
  }
  return SyncContact{first.record, first.uid, std::move(first.picture)};
}

}  // namespace venra::sync
