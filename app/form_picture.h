#pragma once
// The main form's side of the record pictures: the display choice 770 ... 772 with its check
// marks, the picture commands, and the picture file of a record. What a picture shows, and
// how it is pasted, zoomed and captured, belongs to the picture view.

#include <cstdint>
#include <string>

#include "app/main_form.h"

namespace venra {

// Hides the picture scroll bars and the zoom buttons.
void hidePictureControls(MainForm& form);

// The picture part of a record display: no pasted picture any more, its controls hidden, the
// picture window cleared.
void showRecordPicture(MainForm& form);
// The picture part of clearing the form.
void clearPicture(MainForm& form);

// "BMP" + the record number as a signed 16-bit decimal + ".bmp": record 12 gives BMP12.bmp,
// record 40000 gives BMP-25536.bmp.
std::string pictureFileName(int32_t recordNumber);

// Removes the picture file of the record (a missing file is no error).
void deleteRecordPicture(int32_t recordNumber);

// Writes the shown pasted picture to the current record's picture file.
void saveRecordPicture(MainForm& form);

// 770 ... 772: one check mark in the group; 772 disables the picture button 248.
void choosePictureDisplay(MainForm& form, int command);

// Whether id is one of the picture commands (248, 501, 566, 632 ... 638, 770 ... 772); runs it.
bool pictureCommand(MainForm& form, int id);

}  // namespace venra
