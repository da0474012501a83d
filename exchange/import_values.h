#pragma once
// Values as other programs write them, made what the record's fields hold: one line for a
// field, the note's "\r\n" line ends, birthdays in the form's date text, phone numbers without
// their "tel:" scheme, and groups that only the other program knows (Google's "myContacts",
// Apple's "Card") never taken as the matchcode. Shared by the CSV and the vCard import. No Qt.

#include <span>
#include <string>
#include <string_view>

namespace venra::exchange {

// The Anrede of an address that names a company, not a person.
inline constexpr std::string_view kCompanyAnrede = "Firma";

// Every line break ("\r\n", "\r", "\n") as one blank.
std::string oneLine(std::string_view text);
// Every line break as "\r\n", as the note dialog stores them.
std::string noteLineEnds(std::string_view text);
// A phone number without a leading "tel:" (any case).
std::string_view withoutTelScheme(std::string_view text);
// True for the groups Google, Apple and Android put every contact in.
bool isBuiltInGroup(std::string_view group);
// The first group that is not built in (groups separated by separator; Google's CSV also
// writes " ::: " between them and "* " before one); empty when there is none.
std::string firstOwnGroup(std::string_view groups, std::string_view separator);
// A value for field target (the record's field numbers) of an import: a birthday that is a
// date in the form's date text (Outlook's "0.0.00" empty), a matchcode without built-in groups.
std::string cleanFieldValue(int target, std::string_view value);

}  // namespace venra::exchange
