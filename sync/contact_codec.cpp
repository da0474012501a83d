#include "sync/contact_codec.h"

#include <cstring>

#include "exchange/text_codec.h"
#include "exchange/vcard_mapping.h"
#include "exchange/vcard_reader.h"
#include "exchange/vcard_writer.h"

namespace venra::sync {

namespace {

// The default matchcode as the record holds it.
std::string recordMatchcode(const SyncOptions& options) {
  return exchange::utf8ToCp1252Cut(options.defaultMatchcode,
                                   app::kAddressFields[exchange::kFieldMatchcode].size - 1)
      .text.bytes;
}

}  // namespace

std::string recordDefaultMatchcode(const SyncOptions& options) {
  return exchange::cp1252ToUtf8Text(recordMatchcode(options));
}

std::string encodeContact(const app::AddressRecord& record, std::string_view uid,
                          const SyncOptions& options,
                          const std::optional<exchange::VcardPicture>& picture) {
  exchange::Contact contact;
  contact.record = record;
  if (app::fieldText(record, exchange::kFieldMatchcode) == recordMatchcode(options))
    std::memset(contact.record.Matchcode, 0, sizeof contact.record.Matchcode);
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
  if (app::fieldText(first.record, exchange::kFieldMatchcode).empty()) {
    const std::string matchcode = recordMatchcode(options);
    std::memcpy(first.record.Matchcode, matchcode.data(), matchcode.size());
  }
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
