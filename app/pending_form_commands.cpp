// Stand-ins for the form's display, navigation and command steps until their own files exist:
// the fields are shown and read plainly, and no command is taken.
#include <cstring>

#include "app/main_form.h"

namespace venra {

void showRecord(MainForm& form) {
  for (int n = 0; n < kAddressFieldCount; ++n) {
    form.dialog->setText(kAddressFields[n].controlId, fieldText(form.record, n));
  }
}

void readForm(MainForm& form) {
  for (int n = 0; n < kAddressFieldCount; ++n) {
    const AddressField& field = kAddressFields[n];
    std::string text = form.dialog->getText(field.controlId, static_cast<int>(field.size) - 1);
    std::memset(fieldBytes(form.record, n), 0, field.size);
    std::memcpy(fieldBytes(form.record, n), text.data(), text.size());
  }
  buildNameKey(form.record);
}

void clearForm(MainForm& form) {
  for (const AddressField& field : kAddressFields) form.dialog->setText(field.controlId, "");
  form.dialog->setText(kAgeControlId, "");
  form.record = AddressRecord{};
}

void paintMarkers(MainForm&) {}

bool formCommand(MainForm&, int, int) { return false; }

}  // namespace venra
