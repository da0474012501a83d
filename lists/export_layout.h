#pragma once
// What an export writes of each record: the ticked fields in their fixed order, the field and
// record separators, and the lines of "adressen.txt" built from them. No Qt here.
//
// A record line: each ticked field's value followed by the field separator; the last field
// separator is replaced by the record separator when there is one; then "\r\n". Without a field
// separator the values follow each other directly. A value holding a separator, a line break or
// a leading double quote is written in double quotes with its quotes doubled, so that a reader
// of the file (a word processor's form letters) keeps every value whole.

#include <array>
#include <optional>
#include <string>
#include <string_view>

#include "app/address_record.h"
#include "app/settings_block.h"

namespace venra::lists {

using app::AddressRecord;

using app::SettingsBlock;

inline constexpr std::string_view kExportFileName = "adressen.txt";
inline constexpr std::string_view kExportLineEnd = "\r\n";
// The Steuersatz is taken with at most this many characters, and the control list shows the
// file in pieces of at most this many.
inline constexpr std::size_t kExportLineMax = 719;

// The field boxes in the order their fields are written.
struct ExportField {
  int box;    // check box of the export dialog
  int field;  // field of the address record
};
inline constexpr int kExportFieldCount = 17;
inline constexpr std::array<ExportField, kExportFieldCount> kExportFields = {{
    {99, 0},    // Matchcode
    {115, 16},  // Anrede
    {100, 1},   // Nachname
    {101, 2},   // Vorname
    {102, 3},   // Geburtstag
    {104, 4},   // Strasse
    {105, 5},   // Plz
    {98, 6},    // Ort
    {106, 7},
    {107, 8},
    {108, 9},
    {109, 10},
    {110, 11},
    {111, 12},
    {112, 13},
    {113, 14},
    {114, 15},  // free fields 1 ... 9
}};

struct ExportLayout {
  std::array<bool, kExportFieldCount> ticked{};  // by position in kExportFields
  std::optional<char> fieldSeparator;
  std::optional<char> recordSeparator;
};

// The first character of a separator edit's text, none when it is empty.
std::optional<char> separatorOf(std::string_view editText);

// One value as it goes into a line (quoted when it would break the line apart).
void appendExportValue(std::string& line, std::string_view value, const ExportLayout& layout);

// The record's line, line end included.
std::string exportRecordLine(const AddressRecord& record, const ExportLayout& layout);

// The Steuersatz of the word-processor export: the seventeen column names joined by ";", from
// the field-name table in which entries 4 and 6 already name "Plz" and "Ort".
std::string wordProcessorHeader(const SettingsBlock& names);

}  // namespace venra::lists
