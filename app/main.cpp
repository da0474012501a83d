// venra: the address book. Here the program is put together: the form is handed the dialogs of
// the folders above it (the record list, the export, the import, the vCard exchange, the
// synchronisation, the wastebasket), which it cannot know itself.
#include <QApplication>

#include "app/startup.h"
#include "birthdays/birthday_dialog.h"
#include "duplicates/doppelte_dialog.h"
#include "duplicates/offer_merge.h"
#include "engine/bt_signals.h"
#include "exchange/vcard_commands.h"
#include "import/import_dialog.h"
#include "lists/export_dialog.h"
#include "lists/record_list.h"
#include "platform/toolkit_language.h"
#include "printing/print_dialog.h"
#include "search/search_dialog.h"
#include "sync/sync_dialog.h"
#include "sync/sync_state.h"
#include "wastebasket/papierkorb_dialog.h"
#include "wastebasket/wastebasket_wiring.h"

int main(int argc, char** argv) {
  btIgnoreFileSizeSignal();  // a save past the file-size limit fails with a message instead
  QApplication application(argc, argv);
  QApplication::setApplicationName("Venra");
  venra::platform::useGermanToolkitTexts();
  venra::app::StartOptions options;
  options.dialogs.list = venra::lists::runRecordList;
  options.dialogs.exportDialog = venra::lists::runExportDialog;
  options.dialogs.importDialog = venra::import::openImportDialog;
  options.dialogs.vcardExportShown = venra::exchange::exportShownVcard;
  options.dialogs.vcardExportAll = venra::exchange::exportAllVcards;
  options.dialogs.vcardImport = venra::exchange::importVcards;
  options.dialogs.sync = venra::sync::runSyncDialog;
  options.dialogs.serverExtras = venra::sync::showServerExtras;
  options.dialogs.quickSearch = venra::search::runQuickSearch;
  options.dialogs.print = venra::printing::runPrintDialog;
  options.dialogs.birthdays = venra::birthdays::runBirthdayDialog;
  options.dialogs.atStart = venra::birthdays::remindAtStart;
  options.dialogs.beforeDelete = [](int32_t number) {
    return venra::sync::noteLocalDelete(number);
  };
  options.dialogs.wastebasket = venra::wastebasket::runWastebasketDialog;
  options.dialogs.duplicates = venra::duplicates::runDuplicatesDialog;
  options.dialogs.runAdding = venra::duplicates::runAndOfferMerge;
  options.dialogs.deleteRecord = venra::wastebasket::deleteIntoWastebasket;
  options.afterOpen = venra::wastebasket::tidyWastebasketAtStart;
  options.dialogs.syncedUids = venra::sync::linkedUids;
  return venra::app::runVenra(options);
}
