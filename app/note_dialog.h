#pragma once
// The note dialog "NOTIZ": edits the note of the record in the main form. The note changes only
// on OK and reaches the database with the record's next save.

#include "app/address_record.h"
#include "platform/dialog.h"

namespace venra::app {

inline constexpr int kNoteEditId = 101;
inline constexpr int kNoteInputLimit = 400;  // typed characters; the note keeps 399

// The dialog procedure, on the record whose note it edits.
int NOTIZ(platform::Dialog& dialog, const platform::Message& message, AddressRecord& record);

// Runs the note dialog modally over owner.
void runNoteDialog(platform::Dialog* owner, AddressRecord& record);

}  // namespace venra::app
