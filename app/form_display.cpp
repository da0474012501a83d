/*
 * Carries data between the record buffer and the main form. showRecord writes the buffer to the
 * controls and readForm goes the other way, both through kAddressFields, so that a field meets the
 * same control in each direction. Note and picture flag are not read from controls: they stay in
 * the buffer and appear only as indicators.
 */
#include "app/form_display.h"

#include "app/form_picture.h"
#include "app/form_text.h"
#include "dates/date_text.h"

namespace venra::app {

using dates::showAge;

namespace {

void showAgeOf(MainForm& form) {
  form.dialog->setText(kAgeControlId, showAge(fixedText(form.record.Geburtstag)));
}

}  // namespace

void showIndicators(MainForm& form) {
  form.dialog->setIcon(form::kNoteIndicator,
                       form.record.Notiz[0] != '\0' ? kNoteIconOn : kNoteIconOff);
  form.dialog->setIcon(form::kPictureIndicator,
                       pictureFlagOf(form.record) != 0 ? kPictureIconOn : kPictureIconOff);
}

void showRecord(MainForm& form) {
  for (int n = 0; n < kAddressFieldCount; ++n)
    form.dialog->setText(kAddressFields[n].controlId, fieldText(form.record, n));
  showAgeOf(form);
  showRecordPicture(form);
  showIndicators(form);
  // restoreShownRecord compares this counter with its kept value to learn whether another record
  // was shown meanwhile.
  ++form.recordsShown;
}

void readForm(MainForm& form) {
  for (int n = 0; n < kAddressFieldCount; ++n) {
    const AddressField& field = kAddressFields[n];
    // One byte is left for the terminator: Postleitzahl has 9 bytes, so at most 8 characters are
    // asked for.
    putFixedText(fieldBytes(form.record, n), field.size,
                 form.dialog->getText(field.controlId, static_cast<int>(field.size) - 1));
  }
  // The names may have been edited, and a search in index 0 goes by this key.
  buildNameKey(form.record);
}

void clearForm(MainForm& form) {
  for (const AddressField& field : kAddressFields) form.dialog->setText(field.controlId, "");
  form.dialog->setText(kAgeControlId, "");
  form.dialog->setText(form::kPictureFileName, "");
  form.dialog->setIcon(form::kNoteIndicator, "");
  form.dialog->setIcon(form::kPictureIndicator, "");
  form.record = AddressRecord{};
  clearPicture(form);
  form.dialog->setFocus(kAddressFields[0].controlId);
}

void takeBirthday(MainForm& form) {
  const AddressField& field = kAddressFields[kBirthdayField];
  putFixedText(form.record.Geburtstag,
               form.dialog->getText(field.controlId, static_cast<int>(field.size) - 1));
  // Has to follow the copy, since the age is worked out from the buffer and not from the control.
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
