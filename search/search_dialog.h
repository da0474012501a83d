#pragma once
// The quick search window "SCHNELLSUCHE": one search line and the addresses that match what is
// typed, found anew at every keystroke on a thread of their own. Enter or a double click shows
// the chosen address in the main form as the current record of the chosen index; Esc closes.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/dialog_ids.h"
#include "app/main_form.h"
#include "platform/dialog.h"
#include "search/quick_search.h"
#include "search/search_worker.h"

namespace venra::search {

inline constexpr int kSearchLine = 101;
inline constexpr int kHits = 102;      // table: Nachname, Vorname, Ort, Gefunden in
inline constexpr int kHitCount = 103;  // "1 234 Treffer"
inline constexpr int kShowHit = 104;   // "Anzeigen"
inline constexpr int kSearchClose = app::dialog_ids::kClose;
inline constexpr std::size_t kShownHits = 200;
inline constexpr int kHitsReady = 1100;  // posted by the worker: wParam = the search's number
inline constexpr const char* kNoteFieldName = "Notiz";
inline constexpr const char* kSalutationFieldName = "Anrede";
inline constexpr const char* kPostalCodeFieldName = "Postleitzahl";
inline constexpr const char* kTownFieldName = "Ort";

struct QuickSearchWindow {
  explicit QuickSearchWindow(app::MainForm& on) : form(on) {}
  app::MainForm& form;
  std::optional<QuickSearch> search;  // none when the data file cannot be read
  std::unique_ptr<SearchWorker> worker;
  uint64_t asked = 0;            // number of the newest search asked for
  std::string typed;             // its text
  std::vector<int32_t> shown;    // record numbers of the table's rows
};

int SCHNELLSUCHE(platform::Dialog& dialog, const platform::Message& message,
                 QuickSearchWindow& window);

// Runs the window modally over the main form (command 520).
void runQuickSearch(app::MainForm& form);

// "1 Treffer", "1 234 Treffer": thousands set apart by a blank.
std::string hitCountText(uint32_t count);

}  // namespace venra::search
