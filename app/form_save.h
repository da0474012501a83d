#pragma once
// Storing and removing the record of the main form: save 250 (with the matchcode catalogue and
// the overwrite question), new 261 and delete 251.

#include "app/main_form.h"

namespace venra::app {

// The form's questions and errors, exactly as the user sees them (Windows-1252 bytes).
inline constexpr const char* kMatchcodeMissingText =
    "Sie m\xfc"
    "ssen einen Matchcode angeben!";
inline constexpr const char* kOverwriteQuestion =
    "Wollen Sie den Datensatz \xfc"
    "berschreiben ";
inline constexpr const char* kSaveCurrentQuestion =
    "M\xf6"
    "chten Sie den aktuellen Datensatz abgespeichern ?";
inline constexpr const char* kDeleteNotNotedText =
    "Die L\xf6schung kann nicht f\xfcr den Abgleich vermerkt werden (die Abgleichsdatei "
    "ist nicht beschreibbar); der Datensatz bleibt erhalten.";
inline constexpr const char* kDeleteQuestion =
    "M\xf6"
    "chten Sie diesen Datensatz l\xf6"
    "schen?";
inline constexpr const char* kEntryExistsText = "Es existiert schon ein Eintrag ";
inline constexpr const char* kUnknownErrorText = "Unbekannter Fehler !";

inline constexpr int kEntryExistsCode = 70;

// The error report: code 70 "Es existiert schon ein Eintrag ", any other "Unbekannter Fehler !".
void reportError(int code);

// 250: stores the form's record under its name key (asking before it overwrites), adds the
// matchcode catalogue record for a new matchcode, and empties the form.
void saveRecord(MainForm& form);
// 261: asks whether to store the shown record first, then empties the form.
void newRecord(MainForm& form);
// 251: asks, then removes the store's current record and its picture file.
void deleteRecord(MainForm& form);

}  // namespace venra::app
