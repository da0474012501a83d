#pragma once
// "Papierkorb …" (menu "Bearbeiten"): the deleted addresses, the most recently deleted first with
// the date of their deletion; "Wiederherstellen" puts the chosen ones back as new records,
// "Endgültig löschen" and "Papierkorb leeren" remove them for good; how many days they are kept.

#include <cstdint>
#include <string>
#include <vector>

#include "app/main_form.h"
#include "platform/dialog.h"
#include "wastebasket/trash_entry.h"

namespace venra::wastebasket {

inline constexpr int kTrashLines = 101;
inline constexpr int kRestore = 102;
inline constexpr int kPurge = 103;
inline constexpr int kEmpty = 104;
inline constexpr int kKeepDays = 105;

inline constexpr const char* kPurgeQuestion =
    "Die gew\xe4hlten Adressen endg\xfcltig l\xf6schen?";
inline constexpr const char* kEmptyQuestion =
    "Alle Adressen im Papierkorb endg\xfcltig l\xf6schen?";
inline constexpr const char* kRestoreFailedText =
    "Die Adresse konnte nicht wiederhergestellt werden!";
inline constexpr const char* kPurgeFailedText =
    "Die Adresse konnte nicht endg\xfcltig gel\xf6scht werden!";
inline constexpr const char* kKeepDaysRefusedText =
    "Bitte eine ganze Zahl von Tagen zwischen 1 und 3650 eingeben.";

// What the open window works on.
struct TrashWindow {
  int16_t addressHandle = 0;
  std::string keepSettingPath;
  std::vector<TrashEntry> entries;  // as the lines show them
};

// The line of an entry: local date and time of the deletion, name, town.
std::string trashLineText(const TrashEntry& entry);

int PAPIERKORB(platform::Dialog& dialog, const platform::Message& message, TrashWindow& window);

// Runs the window modally over the main form (command 530).
void runWastebasketDialog(app::MainForm& form);

}  // namespace venra::wastebasket
