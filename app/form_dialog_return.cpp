#include "app/form_dialog_return.h"

#include <cstring>

#include "app/form_navigation.h"
#include "app/form_text.h"
#include "app/store.h"

namespace venra::app {
namespace {

void runStoreDialog(MainForm& form, const StoreDialog& dialog, const ShownRecord& kept) {
  if (dialog) dialog(form);
  restoreShownRecord(form, kept);
}

// A dialog that works on the store while the form keeps the record it shows.
void runStoreDialog(MainForm& form, const StoreDialog& dialog) {
  runStoreDialog(form, dialog, keepShownRecord(form));
}

// A dialog that adds records, through the program's offer to merge what came in twice.
void runAddingDialog(MainForm& form, const StoreDialog& dialog) {
  const ShownRecord kept = keepShownRecord(form);
  if (dialog && form.storeDialogs.runAdding) {
    form.storeDialogs.runAdding(form, dialog);
  } else if (dialog) {
    dialog(form);
  }
  restoreShownRecord(form, kept);
}

}  // namespace

// Walks the records of the name key in index 0 until the record number is current. Index 0
// allows equal keys, so the exact read may land on an earlier record of the same name.
bool makeRecordCurrent(MainForm& form, const AddressRecord& stored, int32_t number) {
  AddressRecord probe = stored;
  btSelect(form.storeHandle, kNameKeyIndex);
  bool found = false;
  if (storeRead(form.storeHandle, probe)) {
    while (!(found = btRecNum(form.storeHandle, nullptr) == number)) {
      const int32_t before = btRecNum(form.storeHandle, nullptr);
      storeNext(form.storeHandle, probe);
      if (btStatus() == kStatusPastEnd || btRecNum(form.storeHandle, nullptr) == before ||
          fixedText(probe.nameKey) != fixedText(stored.nameKey))
        break;
    }
  }
  if (form.currentIndex >= 0) btSelect(form.storeHandle, static_cast<int16_t>(form.currentIndex));
  return found;
}

ShownRecord keepShownRecord(MainForm& form) {
  ShownRecord kept;
  kept.buffer = form.record;
  kept.text = form.text;
  kept.number = btRecNum(form.storeHandle, &kept.stored);
  kept.recordsShown = form.recordsShown;
  return kept;
}

void restoreShownRecord(MainForm& form, const ShownRecord& kept) {
  if (form.recordsShown != kept.recordsShown) return;
  if (kept.number > 0 && btRecNum(form.storeHandle, nullptr) != kept.number)
    makeRecordCurrent(form, kept.stored, kept.number);
  form.record = kept.buffer;
  form.text = kept.text;
}

void openList(MainForm& form) {
  // Nothing to list in an empty database, nor in one that could not be opened (count -1).
  if (btCount(form.storeHandle) <= 0) return;
  const ShownRecord kept = keepShownRecord(form);
  readForm(form);
  letterKeyWhenEmpty(form);
  storeFind(form.storeHandle, form.record);
  runStoreDialog(form, form.storeDialogs.list, kept);
}

void openExport(MainForm& form) { runStoreDialog(form, form.storeDialogs.exportDialog); }

void openImport(MainForm& form) { runAddingDialog(form, form.storeDialogs.importDialog); }

void openVcardExportShown(MainForm& form) {
  runStoreDialog(form, form.storeDialogs.vcardExportShown);
}

void openVcardExportAll(MainForm& form) { runStoreDialog(form, form.storeDialogs.vcardExportAll); }

void openVcardImport(MainForm& form) { runAddingDialog(form, form.storeDialogs.vcardImport); }

void openSync(MainForm& form) { runAddingDialog(form, form.storeDialogs.sync); }

void openServerExtras(MainForm& form) { runStoreDialog(form, form.storeDialogs.serverExtras); }

void openWastebasket(MainForm& form) { runStoreDialog(form, form.storeDialogs.wastebasket); }

void openDuplicates(MainForm& form) { runStoreDialog(form, form.storeDialogs.duplicates); }

void openQuickSearch(MainForm& form) { runStoreDialog(form, form.storeDialogs.quickSearch); }

void openPrint(MainForm& form) { runStoreDialog(form, form.storeDialogs.print); }

void openAtStart(MainForm& form) { runStoreDialog(form, form.storeDialogs.atStart); }

void openBirthdays(MainForm& form) { runStoreDialog(form, form.storeDialogs.birthdays); }

}  // namespace venra::app
