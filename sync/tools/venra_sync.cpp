// venra-sync: one synchronisation run of the address database in the working folder with a
// CardDAV address book, from the command line (tests, measurements, scripts).
//   venra-sync ADDRESS USER     the password is read from the first line of standard input
// Prints the progress and the summary; exit status 0 done, 1 failed, 2 usage.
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
#include "sync/picture_hooks.h"
#include "sync/sync_run.h"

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
  venra::sync::HttpClient client(QString::fromUtf8(argv[2]), QString::fromStdString(password));
  venra::sync::SyncHooks hooks;
  auto started = std::chrono::steady_clock::now();
  hooks.progress = [&started](const std::string& phase, int done, int total) {
    double seconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
    std::printf("%.3f %s %d/%d\n", seconds, phase.c_str(), done, total);
    std::fflush(stdout);
  };
  venra::sync::keepPicturesInStep(hooks);
  venra::sync::SyncSummary summary =
      venra::sync::runSync(handle, argv[1], client.transport(), labels, hooks);
  btClose(handle);
  std::printf("%s\n", summary.message.c_str());
  return summary.ok ? 0 : 1;
}
