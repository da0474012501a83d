#include "wastebasket/papierkorb_dialog.h"

#include <ctime>

#include "app/dialog_ids.h"
#include "app/form_text.h"
#include "app/modal_dialog.h"
#include "platform/busy_run.h"
#include "platform/cursor.h"
#include "platform/message_box.h"
#include "wastebasket/keep_setting.h"
#include "wastebasket/wastebasket.h"

namespace venra::wastebasket {
namespace {

using app::fixedText;
namespace dialog_ids = app::dialog_ids;

constexpr unsigned kQuestion = platform::kMbYesNo | platform::kMbIconQuestion;
constexpr unsigned kError = platform::kMbOk | platform::kMbIconExclamation;
constexpr int kKeepDaysChars = 4;  // the most days kept has four digits

void fill(platform::Dialog& dialog, TrashWindow& window) {
  window.entries = wastebasketEntries();
  dialog.listClear(kTrashLines);
  std::vector<std::string> lines;
  lines.reserve(window.entries.size());
  for (const TrashEntry& entry : window.entries) lines.push_back(trashLineText(entry));
  dialog.listAddAll(kTrashLines, lines);
  if (!lines.empty()) dialog.listSetCurrent(kTrashLines, 0);
  const bool any = !window.entries.empty();
  for (int id : {kRestore, kPurge, kEmpty}) dialog.setEnabled(id, any);
}

// The entries of the selected lines.
std::vector<EntryKey> chosen(const platform::Dialog& dialog, const TrashWindow& window) {
  std::vector<EntryKey> keys;
  for (int row : dialog.listSelection(kTrashLines))
    if (row >= 0 && row < static_cast<int>(window.entries.size()))
      keys.push_back(window.entries[static_cast<std::size_t>(row)].key);
  return keys;
}

void restore(platform::Dialog& dialog, TrashWindow& window) {
  const std::vector<EntryKey> keys = chosen(dialog, window);
  bool failed = false;
  {
    platform::WaitCursor wait;
    for (const EntryKey& key : keys) failed |= restoreFromWastebasket(window.addressHandle, key) == 0;
  }
  if (failed) platform::messageBox(kRestoreFailedText, kError);
  fill(dialog, window);
}

void purge(platform::Dialog& dialog, TrashWindow& window) {
  const std::vector<EntryKey> keys = chosen(dialog, window);
  if (keys.empty() || platform::messageBox(kPurgeQuestion, kQuestion) != platform::kIdYes) return;
  bool failed = false;
  for (const EntryKey& key : keys) failed |= !purgeFromWastebasket(key);
  if (failed) platform::messageBox(kPurgeFailedText, kError);
  fill(dialog, window);
}

void empty(platform::Dialog& dialog, TrashWindow& window) {
  if (platform::messageBox(kEmptyQuestion, kQuestion) != platform::kIdYes) return;
  if (!emptyWastebasket()) platform::messageBox(kPurgeFailedText, kError);
  fill(dialog, window);
}

// The days typed are kept when the field is left; a text that names none is refused and the
// stored value shown again.
void takeKeepDays(platform::Dialog& dialog, const TrashWindow& window) {
  const std::optional<int> days = parseKeepDays(dialog.getText(kKeepDays, kKeepDaysChars));
  if (days) {
    if (*days != readKeepDays(window.keepSettingPath)) writeKeepDays(window.keepSettingPath, *days);
    return;
  }
  platform::messageBox(kKeepDaysRefusedText, kError);
  dialog.setText(kKeepDays, std::to_string(readKeepDays(window.keepSettingPath)));
}

void initWindow(platform::Dialog& dialog, TrashWindow& window) {
  dialog.setTextLimit(kKeepDays, kKeepDaysChars);
  dialog.setText(kKeepDays, std::to_string(readKeepDays(window.keepSettingPath)));
  fill(dialog, window);
}

void closeWindow(platform::Dialog& dialog, TrashWindow& window, int) {
  takeKeepDays(dialog, window);
  dialog.end(1);
}

}  // namespace

std::string trashLineText(const TrashEntry& entry) {
  std::tm local{};
  const std::time_t at = static_cast<std::time_t>(entry.deletedAt);
  localtime_r(&at, &local);
  char date[32];
  std::strftime(date, sizeof date, "%d.%m.%Y %H:%M", &local);
  std::string name(fixedText(entry.record.Nachname));
  const std::string_view first = fixedText(entry.record.Vorname);
  if (!first.empty()) name += (name.empty() ? "" : ", ") + std::string(first);
  if (name.empty()) name = fixedText(entry.record.Matchcode);
  std::string line = std::string(date) + "   " + name;
  if (const std::string_view town = fixedText(entry.record.Ort); !town.empty())
    line += "   (" + std::string(town) + ")";
  return line;
}

int PAPIERKORB(platform::Dialog& dialog, const platform::Message& message, TrashWindow& window) {
  using Command = app::WindowCommand<TrashWindow>;
  static constexpr std::array<Command, 7> kCommands = {{
      {kRestore, [](platform::Dialog& d, TrashWindow& w, int) { restore(d, w); }},
      {kPurge, [](platform::Dialog& d, TrashWindow& w, int) { purge(d, w); }},
      {kEmpty, [](platform::Dialog& d, TrashWindow& w, int) { empty(d, w); }},
      {kKeepDays,
       [](platform::Dialog& d, TrashWindow& w, int code) {
         if (code == platform::notify::kKillFocus) takeKeepDays(d, w);
       }},
      {kTrashLines,
       [](platform::Dialog& d, TrashWindow& w, int code) {
         if (code == platform::notify::kDoubleClick) restore(d, w);
       }},
      {dialog_ids::kClose, closeWindow},
      {dialog_ids::kCancel, closeWindow},
  }};
  return app::commandTableProcedure(dialog, message, window, initWindow, kCommands);
}

void runWastebasketDialog(app::MainForm& form) {
  TrashWindow window;
  window.addressHandle = form.storeHandle;
  window.keepSettingPath = keepSettingPathFor(form.settings.path);
  app::runModalOn("PAPIERKORB", form.dialog.get(), PAPIERKORB, window);
}

}  // namespace venra::wastebasket
