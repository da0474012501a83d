#pragma once
// The import dialog "IMPORT": the user chooses a ";"-separated text file, sees the values of its
// first line as the file's columns, assigns columns (or fixed texts, "DEFINIEREN") to the fields
// of the address record, and "Start" adds one record per line of the file. The assignment text
// of a field is the caption of its radio button; importMap says which column fills which field.

#include <cstddef>
#include <cstdint>
#include <string>

#include "app/address_record.h"
#include "app/dialog_ids.h"
#include "app/settings_block.h"
#include "import/import_csv.h"
#include "import/import_mapping.h"
#include "platform/dialog.h"
#include "platform/open_file.h"

namespace venra::app {
struct MainForm;
}

namespace venra::import {
using app::AddressRecord;
using app::kAddressFieldCount;
using app::kFirstFreeField;
using app::MainForm;
using app::SettingsBlock;

namespace dialog_ids = app::dialog_ids;

namespace import_dialog {
inline constexpr int kFileName = 90;      // the chosen file's name without its path
inline constexpr int kRecordsAdded = 91;  // "Datensätze:" of the last run
inline constexpr int kFieldCount = 92;    // "Felder:"
inline constexpr int kAssign = 94;        // "<< zufügen"
inline constexpr int kColumnList = 95;    // "Auswahlliste": the first line's values
inline constexpr int kDefine = 97;        // "Definieren"
inline constexpr int kFirstLabel = 99;    // field labels 99 ... 115
inline constexpr int kFirstTarget = 199;  // radio buttons 199 ... 215: target field id - 199
inline constexpr int kNoteButton = kFirstTarget + kNoteTarget;  // 216: the note, beside the fields
inline constexpr int kLastTarget = kFirstTarget + kImportTargets - 1;
inline constexpr int kFirstFreeLabel =
    kFirstLabel + kFirstFreeField;  // 106 ... 114: the free-field names
inline constexpr int kStart = 244;
inline constexpr int kOpen = 245;
inline constexpr int kRemove = 251;
inline constexpr int kClose = dialog_ids::kClose;
inline constexpr int kHelp = dialog_ids::kHelp;
inline constexpr int kHelpSection = 103;
inline constexpr int kCharsetChoice = 240;     // "Zeichensatz:" automatisch / UTF-8 / Windows-1252
inline constexpr int kCharsetShown = 241;      // the character set the file is read with
inline constexpr int kSeparatorChoice = 242;   // "Trennzeichen:" automatisch / ; / tab / ,
inline constexpr int kSeparatorShown = 243;    // the separator the file is read with
inline constexpr int kNamesInFirstLine = 246;  // "Erste Zeile enthält Feldnamen"
}  // namespace import_dialog

inline constexpr const char* kImportRefusedText =
    "Die Importdatei ist keine gew\xf6hnliche Datei und wird nicht gelesen!";
// The end of a run in which characters became the stand-in: how many values, the first line.
inline constexpr const char* kStandInsText =
    "Zeichen, die Venra nicht speichern kann, wurden durch \x84\xbf\x93 ersetzt: in %zu "
    "Werten, zuerst in Zeile %zu.";
// The end of a run that cut values or left out lines that were there already.
inline constexpr const char* kImportCutText =
    "%lld Werte wurden gek\xfcrzt, weil ihr Feld zu klein ist.";
inline constexpr const char* kImportSkippedText =
    "%lld Zeilen waren schon im Adressbuch und wurden nicht noch einmal importiert.";
// A run the user stopped with "Abbrechen" (%lld: the lines stored before).
inline constexpr const char* kImportCancelledFormat =
    "Import abgebrochen. Importierte Zeilen: %lld";
// A file larger than the import reads.
inline constexpr const char* kImportTooLargeText = "Die Importdatei ist zu gro\xdf!";

inline constexpr const char* kFieldCountMismatchText =
    "Felder stimmen nicht mit dem Steuersatz \xfc"
    "berein! Import abbrechen ?";

// The one message of a run that ended at a line that could not be stored (%lld: the first line
// not stored, then the lines stored before it).
inline constexpr const char* kImportAbortedFormat =
    "Import abgebrochen: Zeile %lld konnte nicht gespeichert werden. Importierte Zeilen: %lld";

// What the import works on: the open database, the record buffer, the field names.
struct ImportTarget {
  int16_t storeHandle = 0;
  AddressRecord* record = nullptr;
  const SettingsBlock* settings = nullptr;
  // The program's settings, whose free fields an import may offer to rename (none: no offer).
  app::ProgramSettings* program = nullptr;
};

// The dialog's state while it is open; every file choice starts it afresh.
struct ImportState {
  ImportTarget target;
  ImportMapping mapping;       // columns: importMap; the presets are read from the captions
  std::size_t fieldCount = 0;  // values in the file's first line; 0 without a file
  std::string importFileName;  // with its path, in the file system's encoding
  ImportFormatChoice choice;   // the character set and separator as the user chose them
  CsvFormat format;            // what the chosen file is read with
};

// The open-file dialog's settings: title, the three filters, "txt", existing files only.
platform::OpenFileRequest importFileRequest();

// The first-line reader: settles the file's character set and separator (detected, or as
// chosen) and shows them, fills list 95 with the first line's values (the first
// kMaxListedColumns of them), ticks "Erste Zeile enthält Feldnamen" when the first line looks
// like column names, assigns the columns of a known export's header line to their fields (shown
// on the radio buttons before Start), and returns how many values there are; 0 when the file
// cannot be read.
std::size_t readImportNames(platform::Dialog& dialog, ImportState& state);

// The import run: one record per line added through the store layer, the count shown in 91
// while it runs (the window stays painted, takes no other command, and shows its progress when
// the run lasts); the first line left out when it names the columns. It ends at the first line
// that cannot be stored, with one message; the lines stored before stay. Values in which
// characters became the stand-in are reported at the end. Returns the value count of the last
// line read.
std::size_t importRun(platform::Dialog& dialog, const ImportState& state,
                      const std::string& fileName, char separator, std::size_t fieldCount);

// The dialog procedure.
int IMPORT(platform::Dialog& dialog, const platform::Message& message, ImportState& state);

// Runs the dialog modally over owner; its result (1).
int runImportDialog(platform::Dialog* owner, const ImportTarget& target);

// The main form's command 93: the dialog over the form, on the program's database, record
// buffer and field names.
void openImportDialog(MainForm& form);

}  // namespace venra::import
