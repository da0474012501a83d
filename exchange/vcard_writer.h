#pragma once
// One record as a vCard (UTF-8, CRLF, folded at 75 octets, no quoted-printable), by the mapping
// of vcard_mapping.h. No Qt here.

#include <string>

#include "exchange/vcard.h"

namespace venra::exchange {

struct VcardWriteOptions {
  VcardVersion version = VcardVersion::k40;
};

// The card of contact.record (with contact.picture as PHOTO and contact.uid as UID when set);
// labels name the fields. The caller leaves out what exportableAsVcard refuses.
std::string writeVcard(const Contact& contact, const FieldLabels& labels,
                       const VcardWriteOptions& options = {});

}  // namespace venra::exchange
