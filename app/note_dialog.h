#pragma once
// The note dialog "NOTIZ": edits the note of the record in the main form. The note changes only
// on OK and reaches the database with the record's next save.

#include <string>

#include "app/address_record.h"
#include "platform/dialog.h"

namespace venra::app {

inline constexpr int kNoteEditId = 101;
inline constexpr int kNoteInputLimit = 400;  // typed characters; the note keeps 399

// What the dialog edits: the note's text in any characters (UTF-8) and the record that keeps
// its Windows-1252 rendering.
struct NoteTarget {
  AddressRecord& record;
  std::string& note;
};

// The dialog procedure, on the note it edits.
int NOTIZ(platform::Dialog& dialog, const platform::Message& message, NoteTarget& target);

// Runs the note dialog modally over owner.
void runNoteDialog(platform::Dialog* owner, AddressRecord& record, std::string& note);

}  // namespace venra::app
