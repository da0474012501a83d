#include "search/search_dialog.h"

#include <algorithm>
#include <cstring>

#include "app/form_dialog_return.h"
#include "app/modal_dialog.h"
#include "platform/cp1252.h"
#include "search/record_texts.h"
#include "unitext/address_text.h"

namespace venra::search {
namespace {

constexpr int kEnter = 1;
constexpr int kCancel = app::dialog_ids::kCancel;
constexpr int kFirstNameField = 2;
constexpr int kPostalCodeField = 5;
constexpr int kTownField = 6;
constexpr std::size_t kFoundTextChars = 60;  // longer texts (notes) are cut with "…"
constexpr const char* kEllipsis = "\u2026";

int searchIndex(const app::MainForm& form) {
  return form.currentIndex >= 0 ? form.currentIndex : app::kNameKeyIndex;
}

std::string fieldLabel(const app::MainForm& form, int field) {
  if (field == kNoteField) return kNoteFieldName;
  // Postal code and town share one label on the form; here each has its own name.
  if (field == kPostalCodeField) return kPostalCodeFieldName;
  if (field == kTownField) return kTownFieldName;
  const int entry = app::kAddressFields[field].labelEntry;
  if (entry < 0) return kSalutationFieldName;
  return std::string(app::fieldName(form.settings.block, static_cast<std::size_t>(entry)));
}

// A text as the table takes it: UTF-8.
std::string utf8Of(std::string_view text, bool utf8) {
  return utf8 ? std::string(text) : platform::cp1252ToUtf8(text);
}

// "Label: text" of the field where the match was found, on one line, a long text cut.
std::string foundInText(const app::MainForm& form, const RecordTexts& texts, int field) {
  if (field < 0) return {};
  std::string text = utf8Of(texts.fields[field], texts.utf8);
  std::replace_if(text.begin(), text.end(), [](char c) { return c == '\r' || c == '\n'; }, ' ');
  std::string shown = unitext::cutToChars(text, kFoundTextChars);
  if (shown.size() < text.size()) shown += kEllipsis;
  return platform::cp1252ToUtf8(fieldLabel(form, field)) + ": " + shown;
}

void showHits(platform::Dialog& dialog, QuickSearchWindow& window, const SearchOutcome& outcome) {
  const Query query = parseQuery(window.typed);
  std::vector<std::vector<std::string>> rows;
  window.shown.clear();
  std::string folded;
  for (const SearchHit& hit : outcome.first) {
    const std::optional<RecordTexts> texts = window.search->texts(hit.number);
    if (!texts) continue;
    rows.push_back({utf8Of(texts->fields[kLastNameField], texts->utf8),
                    utf8Of(texts->fields[kFirstNameField], texts->utf8),
                    utf8Of(texts->fields[kTownField], texts->utf8),
                    foundInText(window.form, *texts, matchedField(foldRecord(*texts, folded), query))});
    window.shown.push_back(hit.number);
  }
  dialog.tableSetRows(kHits, rows);
  dialog.listSetCurrent(kHits, rows.empty() ? -1 : 0);
  dialog.setText(kHitCount, hitCountText(outcome.total));
}

void typedChanged(platform::Dialog& dialog, QuickSearchWindow& window) {
  window.typed = dialog.getTextUtf8(kSearchLine);
  ++window.asked;
  if (!window.worker || parseQuery(window.typed).words.empty()) {
    window.shown.clear();
    dialog.tableSetRows(kHits, {});
    dialog.setText(kHitCount, "");
    if (window.worker) window.worker->ask({}, 0, window.asked);  // stops the running one
    return;
  }
  window.worker->ask(window.typed, searchIndex(window.form), window.asked);
}

void hitsReady(platform::Dialog& dialog, QuickSearchWindow& window, uint64_t number) {
  if (number != window.asked || !window.worker) return;  // a newer search is on its way
  if (std::optional<SearchOutcome> outcome = window.worker->take(number))
    showHits(dialog, window, *outcome);
}

void close(platform::Dialog& dialog, QuickSearchWindow& window) {
  window.worker.reset();  // nothing is posted to the window once it ends
  dialog.end(0);
}

// The chosen row's address into the form, as the store's current record.
void showChosen(platform::Dialog& dialog, QuickSearchWindow& window) {
  const int row = dialog.listCurrent(kHits);
  if (row < 0 || row >= static_cast<int>(window.shown.size())) return;
  const int32_t number = window.shown[row];
  const std::optional<RecordBytes> bytes = window.search->snapshot().address(number);
  if (!bytes) return;
  app::AddressRecord stored;
  std::memcpy(&stored, bytes->data(), sizeof stored);
  app::MainForm& form = window.form;
  if (!app::makeRecordCurrent(form, stored, number)) return;
  btRecNum(form.storeHandle, &form.record);
  app::showRecord(form);
  close(dialog, window);
}

void initialise(platform::Dialog& dialog, QuickSearchWindow& window) {
  window.search = QuickSearch::ofWorkingDirectory();
  if (window.search) {
    window.worker = std::make_unique<SearchWorker>(
        *window.search, kShownHits, [&dialog](uint64_t number) {
          dialog.postMessage(kHitsReady, static_cast<std::intptr_t>(number));
        });
  }
  dialog.setFocus(kSearchLine);
}

}  // namespace

std::string hitCountText(uint32_t count) {
  const std::string digits = std::to_string(count);
  std::string text;
  for (std::size_t i = 0; i < digits.size(); ++i) {
    if (i > 0 && (digits.size() - i) % 3 == 0) text += ' ';
    text += digits[i];
  }
  return text + " Treffer";
}

int SCHNELLSUCHE(platform::Dialog& dialog, const platform::Message& message,
                 QuickSearchWindow& window) {
  switch (message.kind) {
    case platform::MessageKind::kInit:
      initialise(dialog, window);
      return 0;
    case platform::MessageKind::kSysClose:
      close(dialog, window);
      return 1;
    case platform::MessageKind::kUser:
      if (message.id == kHitsReady) hitsReady(dialog, window, static_cast<uint64_t>(message.wParam));
      return 0;
    case platform::MessageKind::kCommand:
      if (message.id == kSearchLine && message.code == platform::notify::kChange) {
        typedChanged(dialog, window);
      } else if (message.id == kEnter || message.id == kShowHit ||
                 (message.id == kHits && message.code == platform::notify::kDoubleClick)) {
        showChosen(dialog, window);
      } else if (message.id == kCancel || message.id == kSearchClose) {
        close(dialog, window);
      }
      return 0;
    case platform::MessageKind::kDestroy:
      window.worker.reset();
      return 0;
    default:
      return 0;
  }
}

void runQuickSearch(app::MainForm& form) {
  QuickSearchWindow window(form);
  app::runModalOn("SCHNELLSUCHE", form.dialog.get(), SCHNELLSUCHE, window);
}

}  // namespace venra::search
