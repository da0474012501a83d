#include "duplicates/doppelte_dialog.h"

#include <algorithm>
#include <ctime>

#include "app/dialog_ids.h"
#include "app/form_text.h"
#include "app/modal_dialog.h"
#include "app/record_lookup.h"
#include "app/settings_block.h"
#include "exchange/vcard.h"
#include "platform/cursor.h"
#include "platform/message_box.h"

namespace venra::duplicates {
namespace {

namespace dialog_ids = app::dialog_ids;

constexpr unsigned kQuestion = platform::kMbYesNo | platform::kMbIconQuestion;
constexpr unsigned kError = platform::kMbOk | platform::kMbIconExclamation;
constexpr const char* kPictureLabel = "Bild";
constexpr const char* kNoPictureText = "(kein Bild)";

FieldRoles rolesOf(const FieldLabels& labels) {
  std::array<std::string, app::kFreeFieldCount> free;
  for (int i = 0; i < app::kFreeFieldCount; ++i)
    free[static_cast<std::size_t>(i)] = labels[static_cast<std::size_t>(app::kFirstFreeField + i)];
  return rolesOfLabels(free);
}

// The addresses of the group that the window shows side by side.
std::size_t shownColumns(const DuplicateGroup& group) {
  return std::min<std::size_t>(group.size(), kColumns);
}

void showGroup(platform::Dialog& dialog, DuplicatesWindow& window) {
  const bool any = !window.groups.empty();
  for (int id : {kMerge, kMergeAll, kPreviousGroup, kNextGroup}) dialog.setEnabled(id, any);
  for (int row = 0; row <= kPictureRow; ++row) {
    dialog.setVisible(kFirstRowLabel + row, any);
    for (int c = 0; c < kColumns; ++c) dialog.setVisible(choiceId(row, c), false);
  }
  for (int c = 0; c < kColumns; ++c) dialog.setVisible(kFirstColumnCaption + c, false);
  if (!any) {
    dialog.setText(kGroupCaption, kNoDuplicatesText);
    return;
  }
  window.shown = std::min(window.shown, window.groups.size() - 1);
  const DuplicateGroup& group = window.groups[window.shown];
  dialog.setText(kGroupCaption, groupCaption(window.shown, window.groups.size()));
  dialog.setEnabled(kPreviousGroup, window.shown > 0);
  dialog.setEnabled(kNextGroup, window.shown + 1 < window.groups.size());
  const std::span<const MergeCandidate> columns(group.data(), shownColumns(group));
  const MergePlan plan = defaultPlan(columns);
  // A field that none of the addresses fills is left out.
  std::array<bool, app::kAddressFieldCount> filled{};
  for (int row = 0; row < app::kAddressFieldCount; ++row) {
    filled[static_cast<std::size_t>(row)] =
        std::any_of(columns.begin(), columns.end(), [row](const MergeCandidate& c) {
          return !app::fieldText(c.record, row).empty();
        });
    dialog.setText(kFirstRowLabel + row, window.labels[static_cast<std::size_t>(row)]);
    dialog.setVisible(kFirstRowLabel + row, filled[static_cast<std::size_t>(row)]);
  }
  dialog.setText(kFirstRowLabel + kPictureRow, kPictureLabel);
  bool anyPicture = false;
  for (std::size_t c = 0; c < columns.size(); ++c) {
    const int column = static_cast<int>(c);
    dialog.setVisible(kFirstColumnCaption + column, true);
    for (int row = 0; row < app::kAddressFieldCount; ++row) {
      const int id = choiceId(row, column);
      dialog.setVisible(id, filled[static_cast<std::size_t>(row)]);
      dialog.setText(id, app::fieldText(columns[c].record, row));
      dialog.setChecked(id, plan.keep[static_cast<std::size_t>(row)] == c);
    }
    const int picture = choiceId(kPictureRow, column);
    dialog.setVisible(picture, true);
    dialog.setText(picture, columns[c].hasPicture ? kPictureLabel : kNoPictureText);
    dialog.setEnabled(picture, columns[c].hasPicture);
    dialog.setChecked(picture, plan.picture == column);
    anyPicture |= columns[c].hasPicture;
  }
  dialog.setVisible(kFirstRowLabel + kPictureRow, anyPicture);
  for (std::size_t c = 0; c < columns.size(); ++c)
    dialog.setVisible(choiceId(kPictureRow, static_cast<int>(c)), anyPicture);
}

// The choices the window shows for the group.
MergePlan chosenPlan(const platform::Dialog& dialog, std::span<const MergeCandidate> columns) {
  MergePlan plan = defaultPlan(columns);
  plan.picture = -1;
  for (std::size_t c = 0; c < columns.size(); ++c) {
    const int column = static_cast<int>(c);
    for (int row = 0; row < app::kAddressFieldCount; ++row)
      if (dialog.isChecked(choiceId(row, column))) plan.keep[static_cast<std::size_t>(row)] = c;
    if (columns[c].hasPicture && dialog.isChecked(choiceId(kPictureRow, column)))
      plan.picture = column;
  }
  return plan;
}

// Merges the shown columns of group `index` by `plan`; the rest of a larger group stays a group
// with the merged record. False when nothing could be merged.
bool mergeGroup(DuplicatesWindow& window, std::size_t index, const MergePlan& plan,
                bool& noteCut) {
  DuplicateGroup& group = window.groups[index];
  const std::span<const MergeCandidate> columns(group.data(), shownColumns(group));
  const MergedRecord merged = mergedRecord(columns, plan, window.labels);
  const auto& tell = window.form.storeDialogs.beforeDelete;
  const int32_t number = mergeIntoOne(window.form.storeHandle, columns, merged, plan.picture,
                                      tell ? BeforeDelete(tell) : BeforeDelete(),
                                      std::time(nullptr));
  if (number == 0) return false;
  noteCut |= merged.noteCut;
  window.lastMerged = number;
  window.lastMergedRecord = merged.record;
  DuplicateGroup rest(group.begin() + static_cast<std::ptrdiff_t>(columns.size()), group.end());
  if (rest.empty()) {
    window.groups.erase(window.groups.begin() + static_cast<std::ptrdiff_t>(index));
  } else {
    MergeCandidate result;
    result.number = number;
    result.record = merged.record;
    result.text = merged.text;
    result.hasPicture = plan.picture >= 0;
    rest.insert(rest.begin(), result);
    group = std::move(rest);
  }
  return true;
}

void mergeShown(platform::Dialog& dialog, DuplicatesWindow& window) {
  const DuplicateGroup& group = window.groups[window.shown];
  const MergePlan plan = chosenPlan(dialog, std::span(group.data(), shownColumns(group)));
  bool noteCut = false;
  bool merged = false;
  {
    platform::WaitCursor wait;
    merged = mergeGroup(window, window.shown, plan, noteCut);
  }
  if (!merged) platform::messageBox(kMergeFailedText, kError);
  if (noteCut) platform::messageBox(kNoteCutText, kError);
  showGroup(dialog, window);
}

void mergeAll(platform::Dialog& dialog, DuplicatesWindow& window) {
  if (platform::messageBox(kMergeAllQuestion, kQuestion) != platform::kIdYes) return;
  bool noteCut = false;
  bool failed = false;
  {
    platform::WaitCursor wait;
    // A merged group leaves the list, or, when it was larger than the window shows, comes
    // back smaller with the merged record: either way the same place is merged next.
    for (std::size_t i = 0; i < window.groups.size();) {
      const DuplicateGroup& group = window.groups[i];
      if (!mergeGroup(window, i, defaultPlan(std::span(group.data(), shownColumns(group))),
                      noteCut)) {
        failed = true;
        ++i;
      }
    }
  }
  window.shown = 0;
  if (failed) platform::messageBox(kMergeFailedText, kError);
  if (noteCut) platform::messageBox(kNoteCutText, kError);
  showGroup(dialog, window);
}

// The form shows the record the last merge made, as the store's current record.
void showLastMerged(DuplicatesWindow& window) {
  app::MainForm& form = window.form;
  if (window.lastMerged == 0 ||
      !app::makeRecordCurrent(form.storeHandle, window.lastMerged, window.lastMergedRecord,
                              &form.record))
    return;
  app::showRecord(form);
}

}  // namespace

std::string groupCaption(std::size_t shown, std::size_t count) {
  return "Gruppe " + std::to_string(shown + 1) + " von " + std::to_string(count);
}

int DOPPELTE(platform::Dialog& dialog, const platform::Message& message, DuplicatesWindow& window) {
  using Command = app::WindowCommand<DuplicatesWindow>;
  static constexpr std::array<Command, 6> kCommands = {{
      {kPreviousGroup,
       [](platform::Dialog& d, DuplicatesWindow& w, int) {
         if (w.shown > 0) --w.shown;
         showGroup(d, w);
       }},
      {kNextGroup,
       [](platform::Dialog& d, DuplicatesWindow& w, int) {
         ++w.shown;
         showGroup(d, w);
       }},
      {kMerge,
       [](platform::Dialog& d, DuplicatesWindow& w, int) {
         if (!w.groups.empty()) mergeShown(d, w);
       }},
      {kMergeAll,
       [](platform::Dialog& d, DuplicatesWindow& w, int) {
         if (!w.groups.empty()) mergeAll(d, w);
       }},
      {dialog_ids::kClose, [](platform::Dialog& d, DuplicatesWindow&, int) { d.end(1); }},
      {dialog_ids::kCancel, [](platform::Dialog& d, DuplicatesWindow&, int) { d.end(1); }},
  }};
  return app::commandTableProcedure(dialog, message, window, showGroup, kCommands);
}

FieldRoles fieldRolesOf(const app::MainForm& form) {
  return rolesOf(exchange::fieldLabelsOf(form.settings.block));
}

void runDuplicatesDialog(app::MainForm& form) {
  std::vector<DuplicateGroup> groups;
  {
    platform::WaitCursor wait;
    groups = scanDuplicateGroups(form.storeHandle, fieldRolesOf(form));
  }
  runDuplicatesDialogOn(form, std::move(groups));
}

void runDuplicatesDialogOn(app::MainForm& form, std::vector<DuplicateGroup> groups) {
  DuplicatesWindow window{form, std::move(groups), 0,
                          exchange::fieldLabelsOf(form.settings.block)};
  app::runModalOn("DOPPELTE", form.dialog.get(), DOPPELTE, window);
  showLastMerged(window);
  btSelect(form.storeHandle, static_cast<int16_t>(form.currentIndex));
}

}  // namespace venra::duplicates
