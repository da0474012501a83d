#pragma once
// The contact codec of the synchronisation: one address record to one vCard 3.0 (the version
// every CardDAV server must take; some store 4.0 photos damaged) and back, by the program's
// vCard mapping (exchange/). The synchronisation relies on the round trip: decoding what
// encoding wrote gives the record again, field for field, so an unchanged record never looks
// changed.

#include <optional>
#include <string>
#include <string_view>
#include <utility>

#include "app/address_record.h"
#include "exchange/vcard.h"
#include "sync/field_values.h"

namespace venra::sync {

// The matchcode a server contact without categories gets here, unless the dialog sets another.
inline constexpr const char* kDefaultServerMatchcode = "KONTAKT";

// How records and cards are mapped for one address book: the field labels of the form (the
// mapping keys free fields by them) and the matchcode (UTF-8) of contacts without categories.
// That matchcode is never written to the server as a category: a record holding it goes up
// without CATEGORIES, and comes back with it.
struct SyncOptions {
  SyncOptions(const exchange::FieldLabels& fieldLabels,
              std::string matchcode = kDefaultServerMatchcode)
      : labels(fieldLabels), defaultMatchcode(std::move(matchcode)) {}
  exchange::FieldLabels labels;
  std::string defaultMatchcode;
};

// The default matchcode as a record holds it (UTF-8, cut to the field).
std::string recordDefaultMatchcode(const SyncOptions& options);

struct SyncContact {
  app::AddressRecord record{};                    // renders values
  FieldValues values;                             // the card's texts as the record holds them
  std::string uid;                                // empty when the card has none
  std::optional<exchange::VcardPicture> picture;  // the card's PHOTO, as found
};

// picture: the PHOTO to carry.
// The card of a record new on the server: its values (the record gives the rest).
std::string encodeContact(const app::AddressRecord& record, const FieldValues& values,
                          std::string_view uid, const SyncOptions& options,
                          const std::optional<exchange::VcardPicture>& picture = std::nullopt);
// The first card of the text; nothing when it holds none with a name. Values no field holds
// stay on the card (they do not go into the note).
std::optional<SyncContact> decodeContact(std::string_view vcard, const SyncOptions& options);

}  // namespace venra::sync
