#pragma once
// Which vCard property carries which field of the record. The fixed fields:
//   N           Nachname; Vorname; ; Anrede (honorific prefix);      FN  "Vorname Nachname"
//   BDAY        Geburtstag (a dd.mm.yyyy date; other text goes as an X-VENRA-FIELD)
//   ADR         ; ; Strasse; Ort; ; Postleitzahl;
//   CATEGORIES  Matchcode
//   NOTE        the record's note
//   PHOTO       the record's picture (PNG, base64)
// A free field by its label (compared without case and surrounding blanks):
//   Telefon1, Telefon                  TEL;TYPE=home,voice
//   Telefon2                           TEL;TYPE=work,voice
//   Telefax, Fax                       TEL;TYPE=fax
//   Handy, Mobil, Mobiltelefon         TEL;TYPE=cell
//   E-Mail, EMail, Email, Mail         EMAIL
//   Homepage, Internet, Web, WWW       URL
//   Beruf                              ROLE
//   Abteilung                          ORG
// Every other field as X-VENRA-FIELD;X-LABEL=<its label>:<value>, so nothing is lost. Reading
// puts a value into the first empty field of its kind (an X-VENRA-FIELD: the field of that
// label); a value with no field left goes into the note as a line "<label>: <value>".

#include <array>
#include <string_view>

#include "exchange/vcard.h"

namespace venra::exchange {

enum class FieldKind {
  kOther,  // no property of its own: X-VENRA-FIELD
  kPhoneHome,
  kPhoneWork,
  kFax,
  kCell,
  kEmail,
  kUrl,
  kRole,
  kOrg,
};

// The kind a free field's label gives it.
FieldKind kindOfLabel(std::string_view label);

// The phone kinds and their TEL types, for writing and reading: written as type40 (4.0) or
// type30 (2.1, 3.0). Read in this order, a TEL belongs to the first kind whose readType it
// carries (an empty one takes every other TEL) and goes into an empty free field of that kind,
// else of `otherKind`, else into the note as a line "<noteName>: <value>".
struct PhoneType {
  FieldKind kind;
  std::string_view type40, type30, readType, noteName;
  FieldKind otherKind;
};
inline constexpr PhoneType kPhoneTypes[] = {
    {FieldKind::kCell, "cell", "CELL", "CELL", "Handy", FieldKind::kOther},
    {FieldKind::kFax, "fax", "FAX", "FAX", "Telefax", FieldKind::kOther},
    {FieldKind::kPhoneWork, "work,voice", "WORK,VOICE", "WORK", "Telefon", FieldKind::kPhoneHome},
    {FieldKind::kPhoneHome, "home,voice", "HOME,VOICE", "", "Telefon", FieldKind::kPhoneWork},
};

// Field numbers of the record (kAddressFields).
inline constexpr int kFieldMatchcode = 0;
inline constexpr int kFieldNachname = 1;
inline constexpr int kFieldVorname = 2;
inline constexpr int kFieldGeburtstag = app::kBirthdayField;
inline constexpr int kFieldStrasse = 4;
inline constexpr int kFieldPostleitzahl = 5;
inline constexpr int kFieldOrt = 6;
using app::kFirstFreeField;
inline constexpr int kLastFreeField = app::kFirstFreeField + app::kFreeFieldCount - 1;
inline constexpr int kFieldAnrede = 16;

inline constexpr std::string_view kVenraFieldProperty = "X-VENRA-FIELD";
inline constexpr std::string_view kLabelParam = "X-LABEL";

// A birthday "dd.mm.yyyy" as the date of the card ("yyyymmdd" for 4.0, "yyyy-mm-dd" for 3.0);
// nothing for other text.
std::optional<std::string> bdayOfDateText(std::string_view text, VcardVersion version);
// A card's BDAY (yyyymmdd, yyyy-mm-dd, with a time or not, --mmdd) as "dd.mm.yyyy" (without a
// year "dd.mm."); nothing when it is no date.
std::optional<std::string> dateTextOfBday(std::string_view value);

// True for the records that go out as vCards: every address, no matchcode catalogue record.
bool exportableAsVcard(const AddressRecord& record);

}  // namespace venra::exchange
