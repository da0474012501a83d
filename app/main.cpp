// venra: the address book. Here the program is put together: the form is handed the dialogs of
// the folders above it (the record list, the export, the import), which it cannot know itself.
#include <QApplication>

#include "app/startup.h"
#include "import/import_dialog.h"
#include "lists/export_dialog.h"
#include "lists/record_list.h"
#include "platform/toolkit_language.h"

int main(int argc, char** argv) {
  QApplication application(argc, argv);
  QApplication::setApplicationName("Venra");
  venra::platform::useGermanToolkitTexts();
  venra::app::StartOptions options;
  options.dialogs.list = venra::lists::runRecordList;
  options.dialogs.exportDialog = venra::lists::runExportDialog;
  options.dialogs.importDialog = venra::import::openImportDialog;
  return venra::app::runVenra(options);
}
