// venra-sync: one synchronisation run of the address database in the working folder with a
// CardDAV address book, from the command line (tests, measurements, scripts).
//   venra-sync ADDRESS USER     the password is the first line of standard input; without one,
//                               the one kept in the desktop's secret store (as in the dialog,
//                               a password given is kept there when a store runs)
// The matchcode of server contacts without categories is the one chosen in the dialog
// (`venra.sync`). Prints the progress and the summary; exit status 0 done, 1 failed (also
// when a change did not reach the server), 2 usage.
#include <QCoreApplication>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <iostream>
#include <string>

#include "app/address_record.h"
#include "app/settings_block.h"
#include "engine/bt.h"
#include "sync/http_client.h"
#include "sync/password_store.h"
#include "sync/picture_hooks.h"
#include "sync/sync_run.h"
#include "sync/sync_settings.h"
#include "unitext/text_store.h"

int main(int argc, char** argv) {
  QCoreApplication application(argc, argv);
  if (argc != 3) {
    std::fprintf(stderr,
                 "Aufruf: venra-sync ADRESSE BENUTZER  (Passwort auf der Standardeingabe)\n");
    return 2;
  }
  std::string password;
  std::getline(std::cin, password);
  if (venra::app::createAddressDatabase() == -1) {
    std::fprintf(stderr, "%s\n", btErrorText());
    return 1;
  }
  int16_t handle = btOpen(venra::app::kDatabaseName);
  if (handle <= 0) {
    std::fprintf(stderr, "%s\n", btErrorText());
    return 1;
  }
  // The field names of the program's settings block when there is one, else the defaults.
  venra::app::SettingsBlock block = venra::app::defaultSettings();
  if (std::filesystem::exists("venra.settings")) venra::app::readSettings(block, "venra.settings");
  const venra::exchange::FieldLabels labels = venra::exchange::fieldLabelsOf(block);
  const QString address = QString::fromUtf8(argv[1]), user = QString::fromUtf8(argv[2]);
  venra::sync::RunPassword login =
      venra::sync::passwordForRun(address, user, QString::fromStdString(password));
  if (login.password.isEmpty()) {
    std::fprintf(stderr,
                 "Kein Passwort: weder auf der Standardeingabe noch im Schl\xC3\xBC"
                 "sselbund des Desktops.\n");
    return 1;
  }
  const venra::sync::SyncSettings settings =
      venra::sync::readSyncSettings(venra::sync::syncSettingsPathFor("venra.settings"));
  venra::sync::HttpClient client(user, login.password);
  venra::sync::SyncHooks hooks;
  auto started = std::chrono::steady_clock::now();
  hooks.progress = [&started](const std::string& phase, int done, int total) {
    double seconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
    std::printf("%.3f %s %d/%d\n", seconds, phase.c_str(), done, total);
    std::fflush(stdout);
  };
  venra::sync::keepPicturesInStep(hooks);
  venra::sync::SyncSummary summary;
  {
    // The records' Unicode text lies in the text store beside the address database.
    venra::unitext::TextStoreAttachment text(handle, venra::app::kDatabaseName);
    summary = venra::sync::runSync(handle, argv[1], client.transport(),
                                   venra::sync::syncOptionsOf(settings, labels), hooks);
  }
  btClose(handle);
  std::printf("%s\n", summary.message.c_str());
  return summary.ok ? 0 : 1;
}
