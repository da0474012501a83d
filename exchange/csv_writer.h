#pragma once
// The spreadsheet export "adressen.csv": UTF-8 with a byte-order mark, ";" between values,
// RFC 4180 quoting (a value holding ";", '"', a carriage return or a line feed, or beginning or
// ending with a blank, is written in '"' with '"' doubled), CRLF line ends, a header line of the
// field labels. No Qt here.

#include <string>
#include <string_view>

#include "exchange/vcard.h"
#include "unitext/address_text.h"

namespace venra::exchange {

inline constexpr std::string_view kSpreadsheetFileName = "adressen.csv";
inline constexpr char kSpreadsheetSeparator = ';';
inline constexpr std::string_view kSpreadsheetLineEnd = "\r\n";

// One value, quoted when it needs to be.
void appendCsvValue(std::string& line, std::string_view utf8);
// The value in '"' with each '"' doubled (RFC 4180).
void appendQuoted(std::string& line, std::string_view value);

// The byte-order mark and the header line: the labels of the seventeen fields in the order of
// the export (Matchcode, Anrede, Nachname, Vorname, Geburtstag, Strasse, Postleitzahl, Ort,
// free fields 1 ... 9).
std::string spreadsheetHeader(const FieldLabels& labels);
// The line of an address's text in any characters, line end included; of a record alone, its
// own text.
std::string spreadsheetLine(const unitext::AddressText& text);
std::string spreadsheetLine(const AddressRecord& record);

}  // namespace venra::exchange
