#pragma once
// What a free field's value can be opened with, by the field's name: an e-mail address in the
// mail program, a web address in the browser, a phone number in the telephone program; and the
// address handed to the desktop for it, or why there is none. No Qt here.

#include <string>
#include <string_view>

namespace venra::app {

enum class ContactAction { kNone, kMail, kWeb, kCall };

// The menu texts of the actions (Windows-1252).
inline constexpr const char* kMailActionText = "E-Mail schreiben";
inline constexpr const char* kWebActionText = "Webseite \xf6" "ffnen";
inline constexpr const char* kCallActionText = "Anrufen";

// The action a free field offers by its name (Windows-1252, as the field-name table holds it):
// E-Mail, Mail, Email, EMail; Homepage, Internet, Web, WWW, Webseite; Telefon…, Handy, Mobil…
// (case and a trailing number aside: "Telefon2", "E-Mail 2").
ContactAction actionOfFieldName(std::string_view name);
// The menu text of an action; "" for none.
const char* actionText(ContactAction action);

// The address to hand to the desktop (mailto:, https:, tel:) for the value (Windows-1252), or
// none and `why` (Windows-1252) tells the user why nothing opens.
struct ContactUrl {
  std::string url;
  std::string why;
};
ContactUrl contactUrl(ContactAction action, std::string_view value);

}  // namespace venra::app
