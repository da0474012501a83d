#include "app/form_display.h"

#include <cstring>

#include "app/form_picture.h"
#include "app/form_text.h"
#include "dates/date_text.h"
#include "unitext/text_store.h"
#include "unitext/transliterate.h"

namespace venra::app {

using dates::showAge;

namespace {

void showAgeOf(MainForm& form) {
  form.dialog->setText(kAgeControlId, showAge(fixedText(form.record.Geburtstag)));
}

// The text of the record buffer: the stored record's own (its entry in the text store, else its
// Windows-1252 text); a buffer that is the rendering of the form's text keeps that text (a
// search that found nothing leaves what was typed).
unitext::AddressText shownText(const MainForm& form) {
  unitext::AddressText stored = unitext::currentRecordText(form.storeHandle, form.record);
  if (stored != unitext::decodeRecordText(form.record)) return stored;
  AddressRecord rendering = form.record;
  unitext::renderText(form.text, rendering);
  return std::memcmp(&rendering, &form.record, sizeof rendering) == 0 ? form.text : stored;
}

}  // namespace

void showIndicators(MainForm& form) {
  form.dialog->setIcon(form::kNoteIndicator,
                       form.record.Notiz[0] != '\0' ? kNoteIconOn : kNoteIconOff);
  form.dialog->setIcon(form::kPictureIndicator,
                       pictureFlagOf(form.record) != 0 ? kPictureIconOn : kPictureIconOff);
}

void showRecord(MainForm& form) {
  form.text = shownText(form);
  for (int n = 0; n < kAddressFieldCount; ++n)
    form.dialog->setUnicodeText(kAddressFields[n].controlId, form.text.fields[n]);
  showAgeOf(form);
  showRecordPicture(form);
  showIndicators(form);
  ++form.recordsShown;
}

void readForm(MainForm& form) {
  for (int n = 0; n < kAddressFieldCount; ++n) {
    form.text.fields[n] = form.dialog->getUnicodeText(kAddressFields[n].controlId,
                                                      static_cast<int>(unitext::fieldChars(n)));
  }
  unitext::renderText(form.text, form.record);
}

void clearForm(MainForm& form) {
  for (const AddressField& field : kAddressFields) form.dialog->setText(field.controlId, "");
  form.dialog->setText(kAgeControlId, "");
  form.dialog->setText(form::kPictureFileName, "");
  form.dialog->setIcon(form::kNoteIndicator, "");
  form.dialog->setIcon(form::kPictureIndicator, "");
  form.record = AddressRecord{};
  form.text = {};
  clearPicture(form);
  form.dialog->setFocus(kAddressFields[0].controlId);
}

void takeBirthday(MainForm& form) {
  const AddressField& field = kAddressFields[kBirthdayField];
  std::string& birthday = form.text.fields[kBirthdayField];
  birthday = form.dialog->getUnicodeText(field.controlId,
                                         static_cast<int>(unitext::fieldChars(kBirthdayField)));
  putFixedText(form.record.Geburtstag, unitext::renderCp1252(birthday));
  showAgeOf(form);
}

void paintMarkers(MainForm& form) {
  for (int i = 0; i < static_cast<int>(kIndexChoices.size()); ++i)
    form.dialog->setIcon(kIndexChoices[i].label,
                         i == form.currentIndex ? kIndexChoices[i].marker : "");
  // Only ticks the current tab; chooseTab clears the previous one.
  form.dialog->setChecked(form.currentTab, true);
  if (!form.pastedPicture) hidePictureControls(form);
}

}  // namespace venra::app
