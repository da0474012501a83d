// formCommand: the main form's commands by id, each handed to the step that carries it out.
#include <array>

#include "app/clipboard_copy.h"
#include "app/copy_dialog.h"
#include "app/form_contact.h"
#include "app/form_dialog_return.h"
#include "app/form_display.h"
#include "app/form_navigation.h"
#include "app/form_picture.h"
#include "app/form_save.h"
#include "app/main_form.h"
#include "app/note_dialog.h"
#include "app/rename_dialog.h"
#include "platform/help.h"

namespace venra::app {
namespace {

void openNote(MainForm& form) { runNoteDialog(form.dialog.get(), form.record, form.text.note); }

void copyFields(MainForm& form) { copyToClipboard(form.text, form.settings.clipboardFieldsInUse); }

void chooseCopyFields(MainForm& form) { runCopySelectionDialog(form.dialog.get(), form.settings); }

void renameFields(MainForm& form) {
  runRenameDialog(form.dialog.get(), form.settings);
  setFieldLabels(form, 0, kLastFieldLabelEntry);
  setContactActions(form, *form.dialog);
  paintMarkers(form);
}

void openHelp(MainForm& form) { platform::winHelp(form.dialog.get(), platform::kHelpIndex, 0); }

// Pairs an id with a step that needs nothing but the form. Steps that also need the id, such as
// chooseTab, are called from formCommand by range instead.
struct Command {
  int id;
  void (*run)(MainForm&);
};

constexpr std::array<Command, 26> kCommands = {{
    {form::kNext, nextRecord},
    {form::kPrevious, previousRecord},
    {form::kFirstOfGroup, firstOfGroup},
    {form::kLastOfGroup, lastOfGroup},
    {form::kSearch, searchRecord},
    {form::kSave, saveRecord},
    {form::kNew, newRecord},
    {form::kDelete, deleteRecord},
    {form::kList, openList},
    {form::kExport, openExport},
    {form::kImport, openImport},
    {form::kVcardExportShown, openVcardExportShown},
    {form::kVcardExportAll, openVcardExportAll},
    {form::kVcardImport, openVcardImport},
    {form::kSync, openSync},
    {form::kServerExtras, openServerExtras},
    {form::kQuickSearch, openQuickSearch},
    {form::kWastebasket, openWastebasket},
    {form::kDuplicates, openDuplicates},
    {form::kPrint, openPrint},
    {form::kBirthdays, openBirthdays},
    {form::kNote, openNote},
    {form::kCopy, copyFields},
    {form::kCopySelection, chooseCopyFields},
    {form::kRename, renameFields},
    {form::kHelp, openHelp},
}};

}  // namespace

bool formCommand(MainForm& form, int id, int notification) {
  if (id == kBirthdayControlId) {
    if (notification == platform::notify::kKillFocus) takeBirthday(form);
    return notification == platform::notify::kKillFocus;
  }
  if (contactCommand(form, id, notification)) return true;
  for (const Command& command : kCommands) {
    if (command.id == id) {
      command.run(form);
      return true;
    }
  }
  if (id >= form::kIndexNachname && id <= form::kIndexMatchcode) {
    chooseIndex(form, id);
    return true;
  }
  if (id >= form::kFirstTab && id <= form::kAllTab) {
    chooseTab(form, id);
    return true;
  }
  return pictureCommand(form, id);
}

}  // namespace venra::app
