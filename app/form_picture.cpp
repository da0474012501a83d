#include "app/form_picture.h"

#include <cstdio>

namespace venra {

void hidePictureControls(MainForm& form) {
  form.dialog->setVisible(form::kVerticalScroll, false);
  form.dialog->setVisible(form::kHorizontalScroll, false);
  for (int id = form::kFirstZoom; id <= form::kLastZoom; ++id) form.dialog->setVisible(id, false);
}

void clearPicture(MainForm& form) {
  form.pastedPicture = false;
  hidePictureControls(form);
  if (form.pictureWindow) form.pictureWindow->repaint();
}

void showRecordPicture(MainForm& form) {
  // Reading the record's own picture file comes with the picture view.
  clearPicture(form);
}

std::string pictureFileName(int32_t recordNumber) {
  return "BMP" + std::to_string(static_cast<int16_t>(recordNumber)) + ".bmp";
}

void deleteRecordPicture(int32_t recordNumber) {
  std::remove(pictureFileName(recordNumber).c_str());
}

void saveRecordPicture(MainForm&) {
  // Nothing to write until a picture can be pasted; the picture view takes this over.
}

void choosePictureDisplay(MainForm& form, int command) {
  for (int id = form::kPictureAlways; id <= form::kPictureNever; ++id)
    form.dialog->setChecked(id, id == command);
  form.dialog->setEnabled(form::kShowPicture, command != form::kPictureNever);
}

bool pictureCommand(MainForm& form, int id) {
  if (id >= form::kPictureAlways && id <= form::kPictureNever) {
    choosePictureDisplay(form, id);
    return true;
  }
  // Showing, pasting, zooming and capturing come with the picture view.
  return id == form::kShowPicture || id == form::kPastePicture || id == form::kCapture ||
         (id >= form::kFirstZoom && id <= form::kLastZoom);
}

}  // namespace venra
