#pragma once
// The export "STEUERDATEI": writes records to "adressen.txt" with the ticked fields and the
// chosen separators, either self-defined (filtered by the four filter rows) or for the word
// processor's form letters (every address, all seventeen fields, ";" and a header line), or to
// "adressen.csv" for spreadsheets (UTF-8, every field, the filters applied), then shows the
// file's lines in the control list. Nothing of the dialog's settings outlives it.

#include "app/dialog_ids.h"
#include "app/main_form.h"
#include "platform/dialog.h"
#include "platform/open_file.h"

namespace venra::lists {

using app::MainForm;

namespace dialog_ids = app::dialog_ids;

inline constexpr int kExportSteuersatz = 601;
inline constexpr int kExportControlList = 603;
inline constexpr int kExportFieldSeparator = 600;
inline constexpr int kExportRecordSeparator = 602;
inline constexpr int kExportSelfDefined = 350;
inline constexpr int kExportWordProcessor = 351;
inline constexpr int kExportSpreadsheet = 353;  // "Tabellenkalkulation (UTF-8)": adressen.csv
inline constexpr int kExportClose = dialog_ids::kClose;
inline constexpr int kExportHelp = dialog_ids::kHelp;
inline constexpr int kExportHelpContext = 102;
inline constexpr const char* kExportWriteFailedText =
    "Die Datei adressen.txt konnte nicht vollst\xe4ndig geschrieben werden!";
inline constexpr const char* kExportRefusedText =
    "adressen.txt ist keine gew\xf6hnliche Datei und wird nicht \xfc"
    "berschrieben!";
inline constexpr const char* kSpreadsheetWriteFailedText =
    "Die Datei adressen.csv konnte nicht vollst\xe4ndig geschrieben werden!";
inline constexpr const char* kSpreadsheetRefusedText =
    "adressen.csv ist keine gew\xf6hnliche Datei und wird nicht \xfc"
    "berschrieben!";
inline constexpr const char* kExportWrittenText =
    "Die Adressen stehen in der Datei adressen.txt (Zeichensatz Windows-1252).";
inline constexpr const char* kSpreadsheetWrittenText =
    "Die Adressen stehen als Tabelle (UTF-8) in der gew\xe4hlten Datei.";
inline constexpr const char* kSpreadsheetSaveTitle = "Tabelle speichern";

// The dialog procedure: 1 for the initialisation and the system close command, 0 otherwise.
int STEUERDATEI(platform::Dialog& dialog, const platform::Message& message, MainForm& form);

// The save dialog of the spreadsheet export: "adressen.csv" in the working (data) folder.
platform::OpenFileRequest spreadsheetSaveRequest();

// Runs the export modally over the main form (command 500).
void runExportDialog(MainForm& form);

}  // namespace venra::lists
