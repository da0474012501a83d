#pragma once
// The main form's side of the record pictures: the display choice 770 ... 772 with its check
// marks, showing a record's picture file, pasting and zooming from the clipboard, scrolling,
// the picture file of a record on save and delete, the paste menu state, and the picture
// window's own messages (size, painting, screen capture). What a picture shows and how it
// scales lives in pictures/.

#include <cstdint>
#include <string>

#include "app/main_form.h"
#include "pictures/picture_file.h"

namespace venra::app {

// Hides the picture scroll bars and the zoom buttons.
void hidePictureControls(MainForm& form);

// The picture part of a record display: no pasted picture any more, its controls hidden, and
// the record's picture read from its file when option 770 is checked, else the window cleared.
void showRecordPicture(MainForm& form);
// The picture part of clearing the form.
void clearPicture(MainForm& form);

// Reads the current record's picture file into the picture window and shows its name in 646;
// false (window cleared, name empty) when it cannot be read.
bool loadRecordPicture(MainForm& form);

// Removes the picture file of the record (a missing file is no error; a failed record number
// lookup, -1, names no file).
void deleteRecordPicture(int32_t recordNumber);

// Writes what the picture window shows of the pasted picture to the current record's file.
void saveRecordPicture(MainForm& form);

// 770 ... 772: one check mark in the group; 772 disables the picture button 248.
void choosePictureDisplay(MainForm& form, int command);

// 501 and the zoom commands 632 ... 638.
void pastePicture(MainForm& form, int command);

// Notifications of the scroll bars 630 and 631.
void scrollPicture(MainForm& form, int bar, int code, int thumb);

// A menu of the form opens: 501 is enabled while the clipboard holds a picture.
void pictureMenuState(MainForm& form);

// Whether id is one of the picture commands (248, 501, 566, 632 ... 638, 770 ... 772); runs it.
bool pictureCommand(MainForm& form, int id);

// The picture window's messages that concern the picture: its size, its painting (installed
// at initialisation) and the mouse messages of a screen capture.
void pictureWindowMessage(MainForm& form, platform::Dialog& window,
                          const platform::Message& message);

// Releases the pictures the form holds (at the exit command).
void releasePictures(MainForm& form);

}  // namespace venra::app
