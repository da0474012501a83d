#pragma once
// What a synchronised contact's card on the server holds beyond the fields of its record
// (further phones, e-mails and addresses, the country, messengers, organisation and title
// where no field takes them, properties of other programs), as lines for the user to read:
// "<what>: <value>". They stay on the server's card; here they are shown, never edited.

#include <string>
#include <string_view>
#include <vector>

#include "sync/contact_codec.h"

namespace venra::sync {

// The lines of a card (UTF-8).
std::vector<std::string> cardExtras(std::string_view card, const SyncOptions& options);
// The lines of the card kept for record recordNumber by the last run in the working folder;
// none when the record is not synchronised.
std::vector<std::string> serverExtras(int32_t recordNumber, const SyncOptions& options);

}  // namespace venra::sync
