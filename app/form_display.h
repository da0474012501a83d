#pragma once
// The main form's display: the fields, the age, the note and picture indicators, the marker of
// the current index and the highlighted letter tab. showRecord, readForm, clearForm and
// paintMarkers themselves are declared in main_form.h.

#include <array>

#include "app/main_form.h"

namespace venra::app {

// What belongs to each index: its menu item, the label that carries its marker (and is clicked
// to choose it), the field-name entry of that label, and the marker icon.
struct IndexChoice {
  int command;
  int label;
  int labelEntry;
  const char* marker;
};
inline constexpr std::array<IndexChoice, 3> kIndexChoices = {{
    {form::kIndexNachname, form::kLabelNachname, 1, "index-nachname"},
    {form::kIndexPostleitzahl, form::kLabelPlzOrt, 6, "index-postleitzahl"},
    {form::kIndexMatchcode, form::kLabelMatchcode, 0, "index-matchcode"},
}};

// The birthday field lost the focus: its text (at most 10 characters) becomes the record's
// Geburtstag at once, and the age beside it follows.
void takeBirthday(MainForm& form);

// The note indicator (647) and the picture indicator (648) as the record buffer says.
void showIndicators(MainForm& form);

}  // namespace venra::app
