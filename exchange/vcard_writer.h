#pragma once
// One record as a vCard (UTF-8, CRLF, folded at 75 octets, no quoted-printable), by the mapping
// of vcard_mapping.h. No Qt here.

#include <string>
#include <string_view>

#include "exchange/vcard.h"

namespace venra::exchange {

struct VcardWriteOptions {
  VcardVersion version = VcardVersion::k40;
};

// The card of contact.record (with contact.picture as PHOTO and contact.uid as UID when set);
// labels name the fields. The caller leaves out what exportableAsVcard refuses.
std::string writeVcard(const Contact& contact, const FieldLabels& labels,
                       const VcardWriteOptions& options = {});

// The property (one logical line, unfolded, without its line end) that carries a free field
// of this label (Windows-1252) with this value (UTF-8), or the birthday field's value: BDAY
// for a date, else an X-VENRA-FIELD of its label.
std::string freeFieldLine(std::string_view label, const std::string& value, VcardVersion version);
std::string birthdayLine(std::string_view label, const std::string& value, VcardVersion version);
// The PHOTO property of a picture (inline, base64).
std::string photoLine(const VcardPicture& picture, VcardVersion version);

}  // namespace venra::exchange
