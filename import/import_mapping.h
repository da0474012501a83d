#pragma once
// The column-to-field mapping of an import and the run that adds one record per line: each
// line's values land in the fields their columns are assigned to, over the fields' preset
// texts, cut to each field's capacity; values for the note are gathered there line by line.

#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "app/address_record.h"
#include "import/import_text.h"
#include "unitext/address_text.h"

namespace venra::import {

using app::AddressRecord;

using app::kAddressFieldCount;

// importMap: the table of the first 18 columns. Later columns are kept beside it.
inline constexpr int kImportColumns = 18;
inline constexpr int16_t kNoTarget = -1;
// Beside the seventeen fields (0 ... 16, the record's field numbers): the record's note.
inline constexpr int16_t kNoteTarget = kAddressFieldCount;
inline constexpr int kImportTargets = kAddressFieldCount + 1;

// The types of phone numbers, as other programs name them beside the number.
enum class PhoneType { kHome, kWork, kCell, kFax };
inline constexpr std::size_t kPhoneTypes = 4;
// The note's name of each type.
inline constexpr std::array<std::string_view, kPhoneTypes> kPhoneTypeNames = {"Telefon", "Telefon",
                                                                              "Handy", "Telefax"};
// The type a label names ("Mobile", "* Home", "Work Fax", "Privat", "Gesch\xe4ftlich", ...).
std::optional<PhoneType> phoneTypeOf(std::string_view label);

struct ImportMapping {
  // importMap: the target (a field, or the note) of each of the first 18 columns, or none.
  std::array<int16_t, kImportColumns> columns;
  // The targets of column 18 on, in the same way (as many as were ever assigned).
  std::vector<int16_t> laterColumns;
  // The assignment text of each target field: its preset value in every record; empty for none.
  std::array<std::string, kAddressFieldCount> presets;
  // For a column assigned to the note: the name its value is given there ("E-Mail: ..."); an
  // empty name puts the value in as it is.
  std::vector<std::string> noteNames;
  // A birthday written in three columns (day, month, year; none when unset): the line's date
  // goes to Geburtstag.
  std::array<std::optional<std::size_t>, 3> birthdayParts;
  // Phones whose type stands in a column of its own beside the number (Google: "Phone 1 -
  // Label" = "Mobile"): the number goes where its type says, the first of a type to its field.
  struct TypedPhone {
    std::size_t labelColumn = 0;
    std::size_t valueColumn = 0;
  };
  std::vector<TypedPhone> typedPhones;
  // The column of the company's name: a line without names takes it as its Nachname and is
  // addressed as a company.
  std::optional<std::size_t> companyColumn;
  // Where a phone of each type goes (a field, or the note under the type's name).
  std::array<int16_t, kPhoneTypes> phoneTargets{};

  ImportMapping() { columns.fill(kNoTarget); }
  bool anyColumnAssigned() const;
  int16_t targetOf(std::size_t column) const;
  void assign(std::size_t column, int16_t target);
  // The first column assigned to target, if any.
  std::optional<std::size_t> firstColumnOf(int16_t target) const;
};

// Stores text into field `target` cut to the field's capacity (and at its first zero byte); a
// line break becomes a blank (every field but the note holds one line). True when it was cut.
bool putImportValue(AddressRecord& record, int target, std::string_view text);

struct ImportLine {
  std::size_t values = 0;  // values read, at most fieldCount + 1
  bool endOfFile = false;  // the file ended before the line began; the record holds no line
  int cutValues = 0;       // values longer than their field
};

// Reads one line into record: cleared, the presets put in, then every value of an assigned
// column over its field's preset (a birthday in the form's date text where it is a date). The
// line ends at its line feed, or after the value that exceeds fieldCount (the rest of that
// physical line then begins the next line).
// With text, the line's text in any characters goes there too (the record then holds its
// rendering when the reader gives UTF-8).
ImportLine readImportLine(ValueReader& reader, const ImportMapping& mapping, std::size_t fieldCount,
                          AddressRecord& record, unitext::AddressText* text = nullptr);

// What the run asks of the program around it.
struct ImportRunHooks {
  // A line's value count differs from the first line's: true ends the run, this line not added.
  std::function<bool()> abortOnMismatch;
  // True when the line's record is in the address book already: it is not added again.
  std::function<bool(const AddressRecord& record)> alreadyThere;
  // Adds the record; lastLine when no further line follows in the file. False when it could
  // not be stored: the run ends there.
  std::function<bool(const AddressRecord& record, bool lastLine)> add;
  // The same with the line's text in any characters; used instead of add when set.
  std::function<bool(const AddressRecord& record, const unitext::AddressText& text, bool lastLine)>
      addText;
  // The number of lines stored so far in this run.
  std::function<void(int64_t added)> counted;
  // Asked after every line: true ends the run there (the user's Cancel).
  std::function<bool()> cancelled;
};

struct ImportOutcome {
  std::size_t lastValues = 0;  // the value count of the last line read
  int64_t added = 0;           // lines stored
  int64_t skipped = 0;         // lines whose record was there already
  int64_t cutValues = 0;       // values longer than their field, in the lines stored
  bool storeFailed = false;    // the run ended at a line that could not be stored
  bool cancelled = false;      // the user ended the run
};

// Adds one record per line, from the first line to the end of the file, built in record (the
// record buffer): the name key from its names. Ends early at a Yes to the field-count question,
// at a cancel and at the first line that cannot be stored; the lines stored before stay.
ImportOutcome importLines(ValueReader& reader, const ImportMapping& mapping, std::size_t fieldCount,
                          AddressRecord& record, const ImportRunHooks& hooks);

}  // namespace venra::import
