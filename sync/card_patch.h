#pragma once
// A server's card with only what changed here written into it. For each changed value the
// property it was read from is rewritten: its group and its other parameters stay, and of a
// structured value (N, ADR, ORG, CATEGORIES) only the parts the record holds; a property for a
// value that had none is added before END:VCARD, one whose value is empty now goes. Every other
// line of the card (properties no field holds, further phones and addresses, X- properties,
// the photo) stays byte for byte.

#include <optional>
#include <string>
#include <string_view>

#include "sync/contact_codec.h"
#include "sync/field_values.h"

namespace venra::sync {

// photo, when given: the record's picture changed; the card's PHOTO becomes it (none: goes).
std::string patchCard(std::string_view card, const FieldValues& values,
                      const ChangedValues& changed, const SyncOptions& options,
                      const std::optional<std::optional<exchange::VcardPicture>>& photo = {});

}  // namespace venra::sync
