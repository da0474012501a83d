#pragma once
// List 247, export 500, import 93 and synchronisation 94, and the dialog return after them: the
// record buffer and the store's current record are brought back to the record that the form
// shows, unless the dialog showed a record of its own. So a following save stores the shown
// record with its own note and picture flag, and a following delete removes it.

#include <cstdint>

#include "app/main_form.h"

namespace venra::app {

// The shown record as the form holds it: the record buffer and the store's current record.
struct ShownRecord {
  AddressRecord buffer{};
  unitext::AddressText text;  // the form's text of the buffer
  AddressRecord stored{};     // the engine's copy of its current record (its stored keys)
  int32_t number = 0;         // its record number; 0 when none is current
  unsigned recordsShown = 0;
};

ShownRecord keepShownRecord(MainForm& form);
// Makes the kept record current again in the order of the current index and puts the kept
// record buffer back. Does nothing when the form has shown another record since.
void restoreShownRecord(MainForm& form, const ShownRecord& kept);

// Makes the stored record (as the engine holds it: its stored keys) of that number the store's
// current record in the order of the current index; false when it is not found by its name.
bool makeRecordCurrent(MainForm& form, const AddressRecord& stored, int32_t number);

// 247: positions the store where the list begins (as the search does) and opens the list.
void openList(MainForm& form);
// 500 and 93.
void openExport(MainForm& form);
void openImport(MainForm& form);
// 510, 511 and 512: the vCard exports and import.
void openVcardExportShown(MainForm& form);
void openVcardExportAll(MainForm& form);
void openVcardImport(MainForm& form);
// 94 and 95: the synchronisation, and what the server's card holds beyond the fields.
void openSync(MainForm& form);
void openServerExtras(MainForm& form);
// 520: the quick search.
void openQuickSearch(MainForm& form);
// 530 and 531: the wastebasket and the duplicates.
void openWastebasket(MainForm& form);
void openDuplicates(MainForm& form);
// 540 and 541: printing, and the coming birthdays.
void openPrint(MainForm& form);
void openBirthdays(MainForm& form);
// Once after start-up: what the program runs when the form is first shown.
void openAtStart(MainForm& form);

}  // namespace venra::app
