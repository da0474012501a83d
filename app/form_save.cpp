#include "app/form_save.h"

#include <string>

#include "app/form_picture.h"
#include "app/form_text.h"
#include "app/store.h"
#include "platform/cursor.h"
#include "platform/message_box.h"

namespace venra::app {
namespace {

using platform::kIdYes;

constexpr unsigned kError = platform::kMbOk | platform::kMbIconExclamation;
constexpr unsigned kStop = platform::kMbOk | platform::kMbIconStop;
constexpr unsigned kQuestion = platform::kMbYesNo | platform::kMbIconQuestion;
constexpr char kCatalogueMark = '?';

void selectCurrentIndex(MainForm& form) {
  btSelect(form.storeHandle, static_cast<int16_t>(form.currentIndex));
}

// The first record stored with a matchcode brings its catalogue record, which feeds the list
// of 199. A catalogue record that cannot be added still puts the matchcode into the list.
void addToCatalogue(MainForm& form, std::string_view matchcode) {
  putFixedText(form.catalogue.nameKey, std::string(1, kCatalogueMark) + std::string(matchcode));
  btSelect(form.storeHandle, kNameKeyIndex);
  if (btCount(form.storeHandle) == 0 || !storeRead(form.storeHandle, form.catalogue)) {
    storeAdd(form.storeHandle, form.catalogue);
    form.dialog->listAdd(kAddressFields[0].controlId, matchcode);
  }
}

void markPastedPicture(MainForm& form) {
  if (form.pastedPicture) setPictureFlag(form.record, 1);
}

void savePastedPicture(MainForm& form) {
  if (form.pastedPicture) saveRecordPicture(form);
}

}  // namespace

void reportError(int code) {
  platform::messageBox(code == kEntryExistsCode ? kEntryExistsText : kUnknownErrorText, kError);
}

void saveRecord(MainForm& form) {
  platform::WaitCursor wait;
  const AddressField& matchcodeField = kAddressFields[0];
  const std::string matchcode =
      form.dialog->getText(matchcodeField.controlId, static_cast<int>(matchcodeField.size) - 1);
  if (matchcode.empty()) {
    platform::messageBox(kMatchcodeMissingText, kStop);
    return;
  }
  addToCatalogue(form, matchcode);
  readForm(form);

  // Index 0 is still selected: a record is identified for storing by its name key.
  putFixedText(form.duplicate.nameKey, fixedText(form.record.nameKey));
  if (storeRead(form.storeHandle, form.duplicate)) {
    const bool overwrite = platform::messageBox(kOverwriteQuestion, kQuestion) == kIdYes;
    bool rewritten = true;
    if (overwrite) {
      markPastedPicture(form);
      rewritten = storeRewrite(form.storeHandle, form.record, form.text) == 1;
      savePastedPicture(form);
    }
    selectCurrentIndex(form);
    // After a failed rewrite the typed record stays in the form, so it can be saved again.
    if (!rewritten) return;
  } else {
    markPastedPicture(form);
    if (!storeAdd(form.storeHandle, form.record, form.text)) {
      reportError(kEntryExistsCode);
      selectCurrentIndex(form);
      return;
    }
    savePastedPicture(form);
    selectCurrentIndex(form);
  }
  clearForm(form);
}

void newRecord(MainForm& form) {
  if (platform::messageBox(kSaveCurrentQuestion, kQuestion) == kIdYes) {
    saveRecord(form);
  } else {
    clearForm(form);
  }
}

void deleteRecord(MainForm& form) {
  if (platform::messageBox(kDeleteQuestion, kQuestion) != kIdYes) return;
  readForm(form);
  // Also brings the store's current record into the record buffer: that is what is removed.
  const int32_t number = btRecNum(form.storeHandle, &form.record);
  if (form.storeDialogs.beforeDelete && number > 0 && !form.storeDialogs.beforeDelete(number)) {
    platform::messageBox(kDeleteNotNotedText, kError);
    return;
  }
  if (form.storeDialogs.deleteRecord) {
    const bool deleted =
        number > 0 && form.storeDialogs.deleteRecord(form.storeHandle, number, form.record);
    selectCurrentIndex(form);
    if (!deleted) {
      platform::messageBox(kDeleteFailedText, kError);
      return;
    }
    clearForm(form);
    return;
  }
  deleteRecordPicture(number);
  if (storeDelete(form.storeHandle)) clearForm(form);
}

}  // namespace venra::app
