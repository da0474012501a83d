// venra: the address book. Here the program is put together: the form is handed the dialogs of
// the folders above it (the record list, the export, the import, the vCard exchange, the
// synchronisation, the wastebasket), which it cannot know itself.
#include <QApplication>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <span>
#include <string>

#include "app/command_line.h"

#include "app/startup.h"
#include "birthdays/birthday_dialog.h"
#include "duplicates/doppelte_dialog.h"
#include "duplicates/offer_merge.h"
#include "engine/bt_signals.h"
#include "exchange/vcard_commands.h"
#include "import/import_dialog.h"
#include "lists/export_dialog.h"
#include "lists/record_list.h"
#include "platform/cp1252.h"
#include "platform/message_box.h"
#include "platform/toolkit_language.h"
#include "printing/print_dialog.h"
#include "search/search_dialog.h"
#include "sync/sync_dialog.h"
#include "sync/sync_state.h"
#include "wastebasket/papierkorb_dialog.h"
#include "wastebasket/wastebasket_wiring.h"

int main(int argc, char** argv) {
  const venra::app::CommandLine line =
      venra::app::parseCommandLine(std::span<const char* const>(argv + 1, argc > 0 ? argc - 1 : 0));
  if (line.help || !line.unknown.empty()) {
    std::fputs(venra::app::kUsageText, line.help ? stdout : stderr);
    return line.help ? 0 : 2;
  }
  btIgnoreFileSizeSignal();  // a save past the file-size limit fails with a message instead
  QApplication application(argc, argv);
  QApplication::setApplicationName("Venra");
  venra::platform::useGermanToolkitTexts();
  if (line.dataFolder) {
    const std::optional<std::filesystem::path> folder =
        venra::app::dataFolderPath(std::getenv("XDG_DATA_HOME"), std::getenv("HOME"));
    std::string error = "HOME ist nicht gesetzt.";
    if (!folder || !venra::app::enterDataFolder(*folder, error)) {
      venra::platform::messageBox(
          std::string(venra::app::kNoDataFolderText) + "\n" + venra::platform::utf8ToCp1252Lossy(error),
          venra::platform::kMbOk | venra::platform::kMbIconStop);
      return 1;
    }
  }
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
