#pragma once
// The record list "LISTE": a short run of records from where the main form positioned the
// store, one line per record, in the order of the checked index and within the group of the
// first record. A double click shows that record in the main form and closes the list;
// "Löschen" deletes the records of every selected line, after one question.

#include <vector>

#include "app/dialog_ids.h"
#include "app/main_form.h"
#include "lists/list_entry.h"
#include "platform/dialog.h"

namespace venra::lists {

using app::ListEntry;
using app::MainForm;

namespace dialog_ids = app::dialog_ids;

inline constexpr int kListLines = 101;                 // the lines
inline constexpr int kListDelete = 103;                // "Löschen": the selected lines' records
inline constexpr int kListClose = dialog_ids::kClose;  // "Zurück"
inline constexpr int kListHelp = dialog_ids::kHelp;
inline constexpr int kListHelpContext = 100;
inline constexpr const char* kListNoMemoryText = "Zu wenig Speicherplatz!";
// Asked once for all the selected lines ("%d" is their number).
inline constexpr const char* kListDeleteQuestion =
    "Die %d markierten Adressen l\xf6schen? Sie kommen in den Papierkorb.";
inline constexpr const char* kListDeleteOneQuestion =
    "Die markierte Adresse l\xf6schen? Sie kommt in den Papierkorb.";

// What the open list works on: the form (its record buffer, store and index menu) and the
// table of its lines (the program's). `grow` gives the table its room when the list opens.
struct RecordList {
  MainForm& form;
  std::vector<ListEntry>& table;
  bool (*grow)(std::vector<ListEntry>&) = growListTable;
};

// The dialog procedure: 1 for the system close command, 0 for everything else.
int LISTE(platform::Dialog& dialog, const platform::Message& message, RecordList& list);

// Runs the list modally over the main form (command 247, after the store was positioned).
void runRecordList(MainForm& form);
// The same with the given growth of the table (a test gives one that fails).
void runRecordListWith(MainForm& form, bool (*grow)(std::vector<ListEntry>&));

}  // namespace venra::lists
