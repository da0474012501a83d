#pragma once
// One line of the record list: the shown fields of a record, copied out of the record buffer
// while the list is filled. The table of them lives for the whole run (program_state.h).

#include <cstdint>

namespace venra::app {

struct ListEntry {
  char Nachname[40];
  char Vorname[40];
  char Strasse[40];
  char Postleitzahl[9];
  char Ort[40];
  char Geburtstag[11];
  char nameKey[43];  // the key of index 0, by which the record is read again
  int32_t number;    // the record's number, which tells records of one name apart
  int16_t hasNote;   // 1 when the record's note is not empty
};

}  // namespace venra::app
