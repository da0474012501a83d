#pragma once
// "Doppelte Adressen …" (menu "Bearbeiten"): the groups of addresses that are probably one
// person, one group at a time side by side, field by field. The user picks per field which value
// stays (the default is marked) and, of several pictures, one; "Zusammenführen" merges the group
// shown, "Alle zusammenführen" every group with the marked values, after one question.

#include <cstddef>
#include <string>
#include <vector>

#include "app/main_form.h"
#include "duplicates/group_scan.h"
#include "duplicates/merge_plan.h"
#include "duplicates/merge_run.h"
#include "platform/dialog.h"

namespace venra::duplicates {

inline constexpr int kGroupCaption = 100;
inline constexpr int kPreviousGroup = 101;
inline constexpr int kNextGroup = 102;
inline constexpr int kMerge = 103;
inline constexpr int kMergeAll = 104;
inline constexpr int kFirstColumnCaption = 110;  // 110 ... 113
inline constexpr int kFirstRowLabel = 200;       // 200 ... 216 the fields, 217 the picture
inline constexpr int kFirstChoice = 1000;        // 1000 + 10 * row + column
inline constexpr int kColumns = 4;               // addresses shown side by side
inline constexpr int kPictureRow = app::kAddressFieldCount;

constexpr int choiceId(int row, int column) { return kFirstChoice + 10 * row + column; }

inline constexpr const char* kNoDuplicatesText = "Keine doppelten Adressen gefunden.";
inline constexpr const char* kMergeAllQuestion =
    "Alle Gruppen mit den markierten Werten zusammenf\xfchren?";
inline constexpr const char* kMergeFailedText =
    "Die Adressen konnten nicht zusammengef\xfchrt werden!";
inline constexpr const char* kNoteCutText =
    "Die zusammengef\xfcgte Notiz ist l\xe4nger als 399 Zeichen und wurde gek\xfcrzt; die "
    "vollst\xe4ndigen Adressen liegen im Papierkorb.";

// What the open window works on.
struct DuplicatesWindow {
  app::MainForm& form;
  std::vector<DuplicateGroup> groups;
  std::size_t shown = 0;
  FieldLabels labels;
  int32_t lastMerged = 0;  // the record the last merge made (shown in the form afterwards)
  app::AddressRecord lastMergedRecord{};
};

// "Gruppe 2 von 5"
std::string groupCaption(std::size_t shown, std::size_t count);

int DOPPELTE(platform::Dialog& dialog, const platform::Message& message, DuplicatesWindow& window);

// Runs the window modally over the main form (command 531) on every group of the database.
void runDuplicatesDialog(app::MainForm& form);
// The same on the given groups.
void runDuplicatesDialogOn(app::MainForm& form, std::vector<DuplicateGroup> groups);
// What the free fields hold, by the labels the user gave them.
FieldRoles fieldRolesOf(const app::MainForm& form);

}  // namespace venra::duplicates
