#include "sync/sync_dialog.h"

#include <QDateTime>

#include "app/main_form.h"
#include "app/modal_dialog.h"
#include "platform/cp1252.h"
#include "platform/message_box.h"
#include "platform/progress_window.h"
#include "sync/http_client.h"
#include "sync/password_store.h"
#include "sync/picture_hooks.h"
#include "sync/server_extras.h"
#include "sync/sync_run.h"
#include "sync/sync_settings.h"
#include "unitext/transliterate.h"

namespace venra::sync {

namespace {

constexpr int kTextChars = 1000;
constexpr unsigned kError = platform::kMbOk | platform::kMbIconExclamation;
constexpr unsigned kInfo = platform::kMbOk | platform::kMbIconInformation;

const char* const kNoStoreHint =
    "Kein Schl\xFC"
    "sselbund des Desktops erreichbar: das Passwort wird nicht gespeichert und "
    "f\xFC"
    "r jeden Abgleich neu eingegeben.";
const char* const kStoreHint =
    "Das Passwort wird im Schl\xFC"
    "sselbund des Desktops aufbewahrt, nie in einer Datei.";
const char* const kNeedPassword = "Bitte das Passwort eingeben.";
const char* const kExtrasCaption = "Weitere Angaben vom Server";
const char* const kExtrasHeading =
    "Die Karte dieser Adresse auf dem Server enth\xE4lt au\xDF"
    "erdem (nur zur Ansicht; es bleibt auf dem Server):";
const char* const kNoExtrasText =
    "Die Karte dieser Adresse auf dem Server enth\xE4lt nichts \xFC"
    "ber ihre Felder hinaus, oder die Adresse wird nicht abgeglichen.";

std::string utf8(const std::string& cp1252) { return platform::cp1252ToUtf8(cp1252); }
std::string cp(const std::string& utf8Text) { return platform::utf8ToCp1252Lossy(utf8Text); }

void showLastRun(platform::Dialog& dialog, const SyncSettings& settings) {
  dialog.setText(kLastRunControl, settings.lastRun.empty()
                                      ? std::string("Noch kein Abgleich.")
                                      : "Letzter Abgleich: " + cp(settings.lastRun));
  dialog.setText(kLastResultControl, cp(settings.lastResult));
}

void syncNow(platform::Dialog& dialog, SyncDialogContext& context) {
  SyncSettings settings = readSyncSettings(context.settingsPath);
  settings.address = utf8(dialog.getText(kAddressControl, kTextChars));
  settings.user = utf8(dialog.getText(kUserControl, kTextChars));
  QString address = QString::fromStdString(settings.address);
  QString user = QString::fromStdString(settings.user);
  QString typed = QString::fromStdString(utf8(dialog.getText(kPasswordControl, kTextChars)));

  settings.matchcode = utf8(dialog.getText(kMatchcodeControl, kTextChars));
  if (settings.matchcode == kDefaultServerMatchcode) settings.matchcode.clear();

  RunPassword password = passwordForRun(address, user, typed);
  if (password.password.isEmpty()) {
    platform::messageBox(kNeedPassword, kError);
    dialog.setFocus(kPasswordControl);
    return;
  }
  dialog.setText(kPasswordHintControl, password.kept ? kStoreHint : kNoStoreHint);
  if (!password.kept) dialog.setText(kPasswordControl, "");
  writeSyncSettings(settings, context.settingsPath);

  HttpClient client(user, password.password);
  SyncSummary summary;
  {
    platform::ProgressWindow progress(&dialog, "Abgleich", [&client] { client.cancel(); });
    SyncHooks hooks;
    hooks.progress = [&progress](const std::string& phase, int done, int total) {
      progress.show(cp(phase), done, total);
    };
    keepPicturesInStep(hooks);
    summary = runSync(context.handle, settings.address, client.transport(),
                      syncOptionsOf(settings, exchange::fieldLabelsOf(context.fieldNames)), hooks);
  }
  settings.lastRun =
      QDateTime::currentDateTime().toString(QStringLiteral("dd.MM.yyyy hh:mm")).toStdString();
  settings.lastResult = summary.message;
  writeSyncSettings(settings, context.settingsPath);
  showLastRun(dialog, settings);
  platform::messageBox(cp(summary.message), summary.ok ? kInfo : kError);
}

}  // namespace

int SYNCHRONISIEREN(platform::Dialog& dialog, const platform::Message& message,
                    SyncDialogContext& context) {
  if (app::closeOrHelp(dialog, message)) return 0;
  if (message.kind == platform::MessageKind::kInit) {
    SyncSettings settings = readSyncSettings(context.settingsPath);
    dialog.setText(kAddressControl, cp(settings.address));
    dialog.setText(kUserControl, cp(settings.user));
    dialog.setText(kMatchcodeControl, cp(serverMatchcodeOf(settings)));
    showLastRun(dialog, settings);
    dialog.setFocus(settings.address.empty() ? kAddressControl : kPasswordControl);
    return 1;
  }
  if (message.kind == platform::MessageKind::kCommand && message.id == kSyncNow) {
    syncNow(dialog, context);
  }
  return 0;
}

void showServerExtras(app::MainForm& form) {
  const int32_t number = btRecNum(form.storeHandle, nullptr);
  const SyncSettings settings = readSyncSettings(syncSettingsPathFor(form.settings.path));
  const std::vector<std::string> lines =
      number > 0 ? serverExtras(number, syncOptionsOf(settings,
                                                      exchange::fieldLabelsOf(form.settings.block)))
                 : std::vector<std::string>{};
  std::string text = lines.empty() ? std::string(kNoExtrasText) : std::string(kExtrasHeading);
  for (const std::string& line : lines) text += "\n" + unitext::renderCp1252(line);
  platform::messageBox(text, kInfo, kExtrasCaption);
}

void runSyncDialog(app::MainForm& form) {
  SyncDialogContext context{form.storeHandle, syncSettingsPathFor(form.settings.path),
                            form.settings.block};
  app::runModalOn("SYNCHRONISIEREN", form.dialog.get(), SYNCHRONISIEREN, context);
}

}  // namespace venra::sync
