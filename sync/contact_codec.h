#pragma once
// The contact codec of the synchronisation: one address record to one vCard and back. The
// synchronisation relies on a round trip: decoding what encoding wrote gives the record again,
// field for field (so an unchanged record never looks changed).

#include <optional>
#include <string>
#include <string_view>

#include "app/address_record.h"

namespace venra::sync {

struct Contact {
  AddressRecord record{};
  std::string uid;  // empty when the card has none
};

// A vCard 4.0 in UTF-8 with CRLF line ends, lines folded at 75 octets.
std::string encodeContact(const AddressRecord& record, std::string_view uid);
// Nothing when the text holds no BEGIN:VCARD ... END:VCARD. Values too long for their field
// are cut; characters Windows-1252 cannot hold become '?'.
std::optional<Contact> decodeContact(std::string_view vcard);

}  // namespace venra::sync
