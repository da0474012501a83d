// venra-sync: one synchronisation run of the address database in the working folder with a
// CardDAV address book, from the command line (tests, measurements, scripts).
//   venra-sync ADDRESS USER     the password is the first line of standard input; without one,
//                               the one kept in the desktop's secret store (as in the dialog,
//                               a password given is kept there when a store runs)
//   venra-sync --help           the German usage text
// The matchcode of server contacts without categories is the one chosen in the dialog
// (`venra.sync`). Prints the progress and the summary; exit status 0 done, 1 failed (also
// when a change did not reach the server), 2 usage. Everything it prints is German.
#include <QCoreApplication>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <iostream>
#include <string>
#include <string_view>
#include <vector>

#include "app/address_record.h"
#include "app/settings_block.h"
#include "engine/bt.h"
#include "engine/user_message.h"
#include "sync/http_client.h"
#include "sync/password_store.h"
#include "sync/picture_hooks.h"
#include "sync/sync_run.h"
#include "sync/sync_settings.h"
#include "sync/tools/sync_command_line.h"
#include "unitext/text_store.h"

int main(int argc, char** argv) {
  QCoreApplication application(argc, argv);
  using venra::sync::SyncToolMode;
  const std::vector<std::string_view> arguments(argv + 1, argv + argc);
  const venra::sync::SyncToolCommand command = venra::sync::parseSyncCommandLine(arguments);
  if (command.mode == SyncToolMode::kHelp) {
    std::fwrite(venra::sync::kSyncHelpText.data(), 1, venra::sync::kSyncHelpText.size(), stdout);
    return 0;
  }
  if (command.mode == SyncToolMode::kUsage) {
    std::fwrite(venra::sync::kSyncUsageText.data(), 1, venra::sync::kSyncUsageText.size(),
                stderr);
    return 2;
  }
  std::string password;
  std::getline(std::cin, password);
  if (venra::app::createAddressDatabase() == -1) {
    std::fprintf(stderr, "%s\n", venra::engine::userMessage(btErrorText()).c_str());
    return 1;
  }
  int16_t handle = btOpen(venra::app::kDatabaseName);
  if (handle <= 0) {
    std::fprintf(stderr, "%s\n", venra::engine::userMessage(btErrorText()).c_str());
    return 1;
  }
  // The field names of the program's settings block when there is one, else the defaults.
  venra::app::SettingsBlock block = venra::app::defaultSettings();
  if (std::filesystem::exists("venra.settings")) venra::app::readSettings(block, "venra.settings");
  const venra::exchange::FieldLabels labels = venra::exchange::fieldLabelsOf(block);
  const QString address = QString::fromStdString(command.address);
  const QString user = QString::fromStdString(command.user);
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
    summary = venra::sync::runSync(handle, command.address, client.transport(),
                                   venra::sync::syncOptionsOf(settings, labels), hooks);
  }
  btClose(handle);
  std::printf("%s\n", summary.message.c_str());
  return summary.ok ? 0 : 1;
}
