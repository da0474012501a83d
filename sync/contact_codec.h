#pragma once
// The contact codec of the synchronisation: one address record to one vCard 3.0 (the version
// every CardDAV server must take; some store 4.0 photos damaged) and back, by the program's
// vCard mapping (exchange/). The synchronisation relies on the round trip: decoding what
// encoding wrote gives the record again, field for field, so an unchanged record never looks
// changed.

#include <optional>
#include <string>
#include <string_view>

#include "app/address_record.h"
#include "exchange/vcard.h"

namespace venra::sync {

struct SyncContact {
  app::AddressRecord record{};
  std::string uid;                                // empty when the card has none
  std::optional<exchange::VcardPicture> picture;  // the card's PHOTO, as found
};

// labels name the fields as the form shows them (the mapping keys free fields by their labels).
// picture: the PHOTO to carry (the server card's own, which pictures here do not replace).
std::string encodeContact(const app::AddressRecord& record, std::string_view uid,
                          const exchange::FieldLabels& labels,
                          const std::optional<exchange::VcardPicture>& picture = std::nullopt);
// The first card of the text; nothing when it holds none with a name.
std::optional<SyncContact> decodeContact(std::string_view vcard,
                                         const exchange::FieldLabels& labels);

}  // namespace venra::sync
