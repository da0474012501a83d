#pragma once
// The main address form "ADRESSENDB": one address record at a time, paged in the order of one
// of the three indices. Its state is this one plain struct; its work is split by theme:
//   main_form.cpp       creation, initialisation, the dialog procedure, the exit command
//   form_*.cpp          showRecord / readForm / clearForm, navigation, index choice, letter
//                       tabs, save / new / delete / list / dialogs (formCommand)
// The dialog procedure ADRESSENDB handles the exit (108, 275) and Info (101) itself and hands
// every other command to formCommand.

#include <memory>

#include "app/address_record.h"
#include "app/form_ids.h"
#include "app/form_store_dialogs.h"
#include "app/program_state.h"
#include "app/settings_block.h"
#include "pictures/picture_view.h"
#include "pictures/screen_capture.h"
#include "platform/dialog.h"
#include "unitext/address_text.h"

namespace venra::app {

using pictures::PictureView;

using pictures::ScreenCapture;

// Icons of the indicators (resources/icons/<name>.svg).
inline constexpr const char* kNoteIconOn = "bnotiz";    // the record has a note
inline constexpr const char* kNoteIconOff = "knotiz";   // the record has no note
inline constexpr const char* kPictureIconOn = "bfoto";  // the record has a picture
inline constexpr const char* kPictureIconOff = "kfoto";

struct MainForm {
  std::unique_ptr<platform::Dialog> dialog;  // the form's window; null once the form has ended
  platform::Dialog* frame = nullptr;         // the hidden frame window that owns the form

  AddressRecord& record = program().recordBuffer;  // the program's record buffer
  // The record buffer's text in any characters (fields and note, UTF-8): what the form shows
  // and saves; the record buffer holds its Windows-1252 rendering.
  unitext::AddressText text;
  ProgramSettings& settings = programSettings();  // block and working option words
  int16_t& storeHandle = program().storeHandle;

  // The index the form moves by: 0, 1, 2 as menu item 700 + index carries the check mark;
  // -1 when none does (an all-zero settings block). Kept equal to the check marks.
  int currentIndex = 0;
  int currentTab = form::kAllTab;  // the chosen letter tab, 801 ... 827

  // Scratch buffers of the save: an existing record of the same name, and the matchcode
  // catalogue record being looked up or added.
  AddressRecord duplicate{};
  AddressRecord catalogue{};

  // What the picture window shows (form_picture.cpp), its flag of a shown pasted picture, and
  // the state of a screen capture in the picture window.
  PictureView picture;
  bool& pastedPicture = picture.pastedPicture;
  ScreenCapture capture;

  // The list, export and import dialogs the form opens (wired by the program), and a count of
  // record displays, by which the form tells whether such a dialog showed a record of its own.
  StoreDialogs storeDialogs;
  unsigned recordsShown = 0;

  // The picture window, owned by the form and placed over its picture area; null until
  // start-up creates it (and in tests that do not).
  std::unique_ptr<platform::Dialog> pictureWindow;
};

// Creates the form (owned by frame, may be null in tests) and runs its initialisation: reads
// the settings, sets the menu check marks and the engine's index, fills the matchcode and
// salutation lists and the labels. The form opens the dialogs it is handed (none in tests that
// wire their own). Null when the template cannot be loaded.
std::unique_ptr<MainForm> createMainForm(platform::Dialog* frame, StoreDialogs dialogs = {});

// The form's dialog procedure (dialog is the form's window; during the initialisation
// form.dialog is not set yet).
int ADRESSENDB(platform::Dialog& dialog, const platform::Message& message, MainForm& form);

// Exit command (108, 275): stores the menu choices in the settings block and writes it,
// releases what the form holds, destroys the form and ends the frame window.
void exitMainForm(MainForm& form);

// Sets label 99 + i to entry i of the field-name table for i = first ... last (labels that the
// form does not have are skipped); 0 ... kLastFieldLabelEntry labels them all.
inline constexpr int kLastFieldLabelEntry = 16;
void setFieldLabels(MainForm& form, int first, int last);

// The display option word as the menu's check marks say (770, 771, 772, 700, 701, 702).
uint32_t displayOptionsFromMenu(const MainForm& form);

// ---- Implemented by the form's display, navigation and command files ----

// Fills the form from the record buffer (fields, age, indicators, picture).
void showRecord(MainForm& form);
// Fills the form's text (fields 0 ... 16) from the form, and the record buffer with its
// rendering (fields, note, name key); the note's text and the picture flag stay as they are.
void readForm(MainForm& form);
// Empties the form and the record buffer; the focus goes to 199.
void clearForm(MainForm& form);
// Message 699: the marker of the current index and the highlighted tab.
void paintMarkers(MainForm& form);
// Every command other than exit and Info (control id, notification code, as the kit delivers
// them): navigation, tabs, index choice, save, new, delete, list, dialogs, picture commands.
// Returns false when the id is not one of its commands.
bool formCommand(MainForm& form, int id, int notification);

}  // namespace venra::app
