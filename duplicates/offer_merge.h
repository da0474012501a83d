#pragma once
// After an import or a synchronisation: when addresses it brought in are probably there already
// (by the rules of the duplicate search), one question offers to merge them; yes opens
// "Doppelte Adressen" with just those groups, where each can be merged or skipped.

#include "app/form_store_dialogs.h"
#include "app/main_form.h"

namespace venra::duplicates {

// "%d" is the number of groups.
inline constexpr const char* kOfferMergeQuestion =
    "%d der neuen Adressen sind wahrscheinlich schon vorhanden. Jetzt vergleichen und "
    "zusammenf\xfchren?";
inline constexpr const char* kOfferMergeOneQuestion =
    "Eine der neuen Adressen ist wahrscheinlich schon vorhanden. Jetzt vergleichen und "
    "zusammenf\xfchren?";

// Runs the dialog (one that adds records) and then makes the offer.
void runAndOfferMerge(app::MainForm& form, const app::StoreDialog& dialog);

}  // namespace venra::duplicates
