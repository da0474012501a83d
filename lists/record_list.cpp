#include "lists/record_list.h"

#include "app/form_picture.h"
#include "app/form_text.h"
#include "app/modal_dialog.h"
#include "app/program_state.h"
#include "app/store.h"
#include "platform/busy_run.h"
#include "platform/cursor.h"
#include "platform/help.h"
#include "platform/message_box.h"
#include "unitext/text_store.h"

namespace venra::lists {

using app::AddressRecord;
using app::fixedText;
using app::kNameKeyIndex;
using app::kNoteIconOn;
using app::kStatusPastEnd;
using app::ListEntry;
using app::MainForm;
using app::program;
using app::putFixedText;
using app::runModalOn;
using app::showRecord;
using app::storeNext;
using app::storeRead;
namespace form = app::form;

namespace {

constexpr int kEnter = 1;
constexpr int kCancel = 2;

// The index whose menu item carries the check mark (700, 701, 702 tested in this order); -1
// when none does.
int checkedIndex(const MainForm& form) {
  for (int index = 0; index < 3; ++index)
    if (form.dialog->isChecked(form::kIndexNachname + index)) return index;
  return -1;
}

// Fills the table from the record buffer on, and the list box with one line per entry.
void fillList(RecordList& list, platform::Dialog& dialog) {
  if (!list.grow(list.table)) {
    platform::messageBox(kListNoMemoryText, platform::kMbOk | platform::kMbIconStop);
    dialog.postCommand(kCancel);
    return;
  }
  MainForm& form = list.form;
  const int checked = checkedIndex(form);
  const ListGroup group = listGroupOf(checked < 0 ? kNameKeyIndex : checked, form.record);
  dialog.listClear(kListLines);
  platform::BusyRun busy;
  // Each line in the address's own letters: its text is read while its record is current.
  std::vector<std::string> lines;
  fillListTable(
      list.table, form.record, btRecNum(form.storeHandle, nullptr), group,
      [&form, &busy, &lines](AddressRecord& record) -> int32_t {
        lines.push_back(listLineText(unitext::currentRecordText(form.storeHandle, record)));
        if (busy.due()) busy.pump();
        storeNext(form.storeHandle, record);
        if (btStatus() == kStatusPastEnd) return 0;
        return btRecNum(form.storeHandle, nullptr);
      });
  for (std::size_t k = 0; k < list.table.size(); ++k) {
    const ListEntry& entry = list.table[k];
    const char* icon = entry.hasNote ? kNoteIconOn : "";
    if (k < lines.size()) {
      dialog.listAddUnicode(kListLines, lines[k], icon);
    } else {
      dialog.listAdd(kListLines, listLineText(entry), icon);
    }
  }
  dialog.listSetCurrent(kListLines, -1);
}

// Reads the entry's record by its name key in index 0. Among records of the same name the walk
// goes on to the one the line was made from; when it is not found again, the first stays read.
bool readEntryRecord(MainForm& form, const ListEntry& entry) {
  const int16_t handle = form.storeHandle;
  AddressRecord& record = form.record;
  putFixedText(record.nameKey, fixedText(entry.nameKey));
  btSelect(handle, kNameKeyIndex);
  if (storeRead(handle, record) != 1) return false;
  // The walk reads into a copy, so record keeps the first match unless the wanted number turns up.
  AddressRecord probe = record;
  // With two records of one name key numbered 4 and 9 and a line made from 9, the first read gives
  // 4, the next step gives 9, probe is taken over and the loop ends. An unchanged number also ends
  // it, so it cannot circle on one record.
  for (int32_t at = btRecNum(handle, nullptr); at != entry.number;) {
    storeNext(handle, probe);
    const int32_t next = btRecNum(handle, nullptr);
    if (btStatus() == kStatusPastEnd || next == at ||
        fixedText(probe.nameKey) != fixedText(entry.nameKey)) {
      // The walk has moved the store off the first match; record still holds its key, so reading
      // again goes back there.
      storeRead(handle, record);
      break;
    }
    if (next == entry.number) record = probe;
    at = next;
  }
  return true;
}

// The text of the question for n lines.
std::string deleteQuestion(std::size_t n) {
  if (n == 1) return kListDeleteOneQuestion;
  std::string text = kListDeleteQuestion;
  text.replace(text.find("%d"), 2, std::to_string(n));
  return text;
}

// Deletes one line's record as the form's delete does: the synchronisation told first, then the
// record moved into the wastebasket (or removed, where the program has none). False when it is
// where it was.
bool deleteEntryRecord(MainForm& form, const ListEntry& entry) {
  if (!readEntryRecord(form, entry) || btRecNum(form.storeHandle, nullptr) != entry.number)
    return false;
  const app::StoreDialogs& hooks = form.storeDialogs;
  if (hooks.beforeDelete && !hooks.beforeDelete(entry.number)) return false;
  if (hooks.deleteRecord) return hooks.deleteRecord(form.storeHandle, entry.number, form.record);
  app::deleteRecordPicture(entry.number);
  return btDelete(form.storeHandle) == 1 && btSync(form.storeHandle) == 1;
}

void deleteLines(RecordList& list, platform::Dialog& dialog) {
  std::vector<int> rows = dialog.listSelection(kListLines);
  std::erase_if(rows, [&list](int k) { return k >= static_cast<int>(list.table.size()); });
  if (rows.empty()) return;
  if (platform::messageBox(deleteQuestion(rows.size()),
                           platform::kMbYesNo | platform::kMbIconQuestion) != platform::kIdYes)
    return;
  MainForm& form = list.form;
  bool failed = false;
  {
    platform::WaitCursor wait;
    for (auto k = rows.rbegin(); k != rows.rend(); ++k) {
      if (deleteEntryRecord(form, list.table[static_cast<std::size_t>(*k)])) {
        list.table.erase(list.table.begin() + *k);
      } else {
        failed = true;
      }
    }
  }
  if (const int checked = checkedIndex(form); checked >= 0)
    btSelect(form.storeHandle, static_cast<int16_t>(checked));
  if (failed) platform::messageBox(app::kDeleteFailedText, platform::kMbOk | platform::kMbIconExclamation);
  dialog.listClear(kListLines);
  for (const ListEntry& entry : list.table)
    dialog.listAdd(kListLines, listLineText(entry), entry.hasNote ? kNoteIconOn : "");
  dialog.listSetCurrent(kListLines, -1);
}

void chooseLine(RecordList& list, platform::Dialog& dialog) {
  const int k = dialog.listCurrent(kListLines);
  if (k < 0 || k >= static_cast<int>(list.table.size())) return;
  MainForm& form = list.form;
  if (!readEntryRecord(form, list.table[k])) return;
  showRecord(form);
  // readEntryRecord switched the store to the name key, so the index the menu shows is selected
  // again.
  if (const int checked = checkedIndex(form); checked >= 0)
    btSelect(form.storeHandle, static_cast<int16_t>(checked));
  dialog.postCommand(kCancel);
}

}  // namespace

int LISTE(platform::Dialog& dialog, const platform::Message& message, RecordList& list) {
  switch (message.kind) {
    case platform::MessageKind::kInit:
      fillList(list, dialog);
      return 0;
    case platform::MessageKind::kSysClose:
      dialog.postCommand(kCancel);
      return 1;
    case platform::MessageKind::kCommand:
      if (message.id == kEnter || message.id == kCancel || message.id == kListClose) {
        dialog.end(1);
      } else if (message.id == kListHelp) {
        platform::winHelp(&dialog, platform::kHelpContext, kListHelpContext);
      } else if (message.id == kListDelete) {
        deleteLines(list, dialog);
      } else if (message.id == kListLines && message.code == platform::notify::kDoubleClick) {
        chooseLine(list, dialog);
      }
      return 0;
    default:
      return 0;
  }
}

void runRecordListWith(MainForm& form, bool (*grow)(std::vector<ListEntry>&)) {
  RecordList list{form, program().listTable, grow};
  runModalOn("LISTE", form.dialog.get(), LISTE, list);
}

void runRecordList(MainForm& form) { runRecordListWith(form, growListTable); }

}  // namespace venra::lists
