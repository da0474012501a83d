#pragma once
// The main form's vCard commands in the menu "Datei": "vCard exportieren …" for the shown
// address (510) or for every address (511), and "vCard importieren …" (512). Exports ask for
// the file and the version (4.0, or 3.0) in the save-file dialog; the import shows how many
// cards the file holds before it adds them, and how it went at the end.

#include "app/main_form.h"
#include "platform/open_file.h"

namespace venra::exchange {

inline constexpr const char* kVcardNoShownRecordText = "Es wird keine Adresse angezeigt!";
inline constexpr const char* kVcardNoRecordsText = "Es gibt keine Adresse zu exportieren!";
inline constexpr const char* kVcardWriteFailedText =
    "Die vCard-Datei konnte nicht vollst\xe4ndig geschrieben werden!";
inline constexpr const char* kVcardExportedText = "%zu Adressen als vCard gespeichert.";
inline constexpr const char* kVcardReadFailedText = "Die vCard-Datei kann nicht gelesen werden!";
inline constexpr const char* kVcardNoCardsText = "Die Datei enth\xe4lt keine vCard!";
inline constexpr const char* kVcardCardsFoundText =
    "Die Datei enth\xe4lt %zu vCards. Sollen sie importiert werden?";
inline constexpr const char* kVcardImportedText = "%zu Adressen importiert.";
inline constexpr const char* kVcardSkippedText =
    "\n%d Karten ohne Namen \xfc"
    "bersprungen.";
inline constexpr const char* kVcardCancelledText = "Import abgebrochen.\n";
inline constexpr const char* kVcardAlreadyThereText =
    "\n%zu Karten waren schon im Adressbuch und wurden nicht noch einmal importiert.";
inline constexpr const char* kVcardCutText = "\n%d Werte gek\xfcrzt, weil ihr Feld zu klein ist.";
inline constexpr const char* kVcardReplacedText =
    "\n%d Werte mit Zeichen, die Venra nicht speichern kann (ersetzt durch \x84\xbf\x93).";

// The save-file dialog of the exports: title, "vCard 4.0 (*.vcf)" first, "vCard 3.0 (*.vcf)".
platform::OpenFileRequest vcardExportRequest();
// The open-file dialog of the import.
platform::OpenFileRequest vcardImportRequest();

void exportShownVcard(app::MainForm& form);
void exportAllVcards(app::MainForm& form);
void importVcards(app::MainForm& form);

}  // namespace venra::exchange
