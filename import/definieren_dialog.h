#pragma once
// The definition dialog "DEFINIEREN": the user types the assignment text of the field that is
// chosen in the import dialog, a fixed text that every imported record receives unless a column
// assigned to the field brings a value.

#include "platform/dialog.h"

namespace venra::import {

inline constexpr int kDefinitionEdit = 101;
inline constexpr int kDefinitionChars = 39;

// What the dialog remembers while it is open: the import dialog and its chosen radio button
// (0 when none is checked).
struct DefinitionState {
  platform::Dialog* importDialog = nullptr;
  int targetButton = 0;
};

int DEFINIEREN(platform::Dialog& dialog, const platform::Message& message, DefinitionState& state);

// Runs the dialog modally over the import dialog.
int runDefinitionDialog(platform::Dialog& importDialog);

// The id of the import dialog's checked radio button among 199 ... 215 (tested from 199
// upwards); 0 when none is checked.
int checkedTargetButton(const platform::Dialog& importDialog);

}  // namespace venra::import
