#pragma once
// The address block as German post reads it (DIN 5008): the salutation line ("Herrn", "Frau",
// "Firma" ...), the name, the street, then postal code and town. Empty parts leave no line: the
// norm puts no empty line inside the address itself. Lines are UTF-8.

#include <string>
#include <vector>

#include "printing/record_text.h"

namespace venra::printing {

// Field numbers of the record (kAddressFields order).
inline constexpr int kNachnameField = 1;
inline constexpr int kVornameField = 2;
inline constexpr int kStrasseField = 4;
inline constexpr int kPlzField = 5;
inline constexpr int kOrtField = 6;
inline constexpr int kAnredeField = 16;

// At most this many lines: the address zone of a window envelope holds six.
inline constexpr std::size_t kAddressLinesMax = 6;

std::vector<std::string> addressBlock(const PrintedAddress& text);

// "Vorname Nachname", either alone when the other is empty.
std::string fullName(const PrintedAddress& text);

// Trims blanks at both ends (a field typed with a trailing blank prints without it).
std::string trimmed(std::string_view text);

}  // namespace venra::printing
