#pragma once
// Control, command and message ids of the main form "ADRESSENDB" and its menu "admenue".
// The field controls 199 ... 216 and the age text 203 are in address_record.h (kAddressFields).

#include "app/dialog_ids.h"

namespace venra::app::form {

// Labels: label 99 + n names field-name entry n (entries 0 ... 3), 104 + k entry 5 + k.
inline constexpr int kLabelMatchcode = 99;  // entry 0; a click chooses index 2
inline constexpr int kLabelNachname = 100;  // entry 1; a click chooses index 0
inline constexpr int kLabelPlzOrt = 105;    // entry 6; a click chooses index 1
inline constexpr int kFirstLabel = 99;      // labels 99 ... 114, entries 0 ... 15 (103 unused)
inline constexpr int kLastLabel = 114;

// Navigation (buttons).
inline constexpr int kFirstOfGroup = 254;  // "I<"
inline constexpr int kPrevious = 252;      // "<"
inline constexpr int kNext = 253;          // ">"
inline constexpr int kLastOfGroup = 255;   // ">I"

// Letter tabs: 801 = A ... 826 = Z, 827 = all letters.
inline constexpr int kFirstTab = 801;
inline constexpr int kLastLetterTab = 826;
inline constexpr int kAllTab = 827;

// Commands of buttons and menu items (a button and an item with the same id run the same one).
inline constexpr int kSave = 250;                  // "Sichern"
inline constexpr int kDelete = 251;                // "Löschen"
inline constexpr int kNew = 261;                   // "Neu"
inline constexpr int kSearch = 257;                // "Suchen"
inline constexpr int kNote = 249;                  // "Notiz"
inline constexpr int kShowPicture = 248;           // picture button
inline constexpr int kList = 247;                  // record list
inline constexpr int kExport = 500;                // "Steuerdatei"
inline constexpr int kCopy = 352;                  // "&Kopieren"
inline constexpr int kHelp = dialog_ids::kHelp;    // help index
inline constexpr int kImport = 93;                 // "Import"
inline constexpr int kSync = 94;                   // "Synchronisieren …"
inline constexpr int kServerExtras = 95;           // "Weitere Angaben vom Server …"
inline constexpr int kInfo = 101;                  // "Info"
inline constexpr int kExit = 108;                  // "&Beenden"
inline constexpr int kClose = dialog_ids::kClose;  // posted by the form's close box
inline constexpr int kPastePicture = 501;          // "Bild aus &Zwischenablage einfügen"
inline constexpr int kRename = 502;                // "Namen umbenennen"
inline constexpr int kCopySelection = 750;         // "Was wird in die Zwischenablage kopiert"
inline constexpr int kCapture = 566;               // "Bild ein&fangen"
inline constexpr int kVcardExportShown = 510;      // "vCard exportieren …": "Angezeigte Adresse"
inline constexpr int kVcardExportAll = 511;        // "vCard exportieren …": "Alle Adressen"
inline constexpr int kVcardImport = 512;           // "vCard importieren …"
inline constexpr int kQuickSearch = 520;           // "Schnellsuche …"
inline constexpr int kWastebasket = 530;           // "Papierkorb …"
inline constexpr int kDuplicates = 531;            // "Doppelte Adressen …"
inline constexpr int kPrint = 540;                 // "Drucken …" (Ctrl+P)
inline constexpr int kBirthdays = 541;             // "Geburtstage …"

// Index choice: command 700 + index.
inline constexpr int kIndexNachname = 700;
inline constexpr int kIndexPostleitzahl = 701;
inline constexpr int kIndexMatchcode = 702;

// Picture display choice.
inline constexpr int kPictureAlways = 770;    // "Bild immer anzeigen"
inline constexpr int kPictureOnButton = 771;  // "Nur über Schalter"
inline constexpr int kPictureNever = 772;     // "Bild nicht zeigen"

// Picture controls.
inline constexpr int kVerticalScroll = 630;
inline constexpr int kHorizontalScroll = 631;
inline constexpr int kFirstZoom = 632;  // zoom buttons 632 ... 638
inline constexpr int kLastZoom = 638;
inline constexpr int kPictureFileName = 646;
inline constexpr int kNoteIndicator = 647;
inline constexpr int kPictureIndicator = 648;

// Posted user message: draw the index marker and the highlighted tab again.
inline constexpr int kPaintMarkers = 699;

}  // namespace venra::app::form
