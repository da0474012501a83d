// The dialog "Synchronisieren …" on the real main form against a real Radicale server.
#include "sync/sync_dialog.h"

#include <gtest/gtest.h>

#include <QLabel>
#include <QLineEdit>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "app/form_save.h"
#include "app/tests/form_fixture.h"
#include "platform/progress_window.h"
#include "sync/sync_settings.h"
#include "sync/sync_state.h"
#include "sync/tests/radicale_server.h"

namespace venra::app::test {
namespace {

using venra::test::kSyncPassword;
using venra::test::kSyncUser;
using venra::test::RadicaleServer;

QLineEdit* edit(QWidget* d, int id) { return qobject_cast<QLineEdit*>(objectById(d, id)); }
QString label(QWidget* d, int id) { return qobject_cast<QLabel*>(objectById(d, id))->text(); }

// Every file below the folder whose bytes contain `text`.
std::vector<std::string> filesContaining(const std::filesystem::path& folder,
                                         const std::string& text) {
  std::vector<std::string> found;
  for (const auto& e : std::filesystem::recursive_directory_iterator(folder)) {
    if (!e.is_regular_file()) continue;
    std::ifstream in(e.path(), std::ios::binary);
    std::stringstream bytes;
    bytes << in.rdbuf();
    if (bytes.str().find(text) != std::string::npos) found.push_back(e.path().string());
  }
  return found;
}

// Presses Cancel in the progress window as soon as one is shown.
void cancelOnceRunning() {
  QTimer::singleShot(1, [] {
    if (platform::ProgressWindow* p = platform::currentProgressWindow()) {
      p->pressCancel();
    } else {
      cancelOnceRunning();
    }
  });
}

class SyncDialogTest : public FormTest {
 protected:
  // The server's folder (with its password file) lies outside the program's working folder.
  std::filesystem::path serverDir = std::filesystem::current_path().parent_path() /
                                    (std::filesystem::current_path().filename().string() + "-dav");
  RadicaleServer server{serverDir};
  ~SyncDialogTest() override {
    server.stop();
    std::filesystem::remove_all(serverDir);
  }

  // Opens the dialog from the menu, fills it, presses "Jetzt abgleichen" and closes it; the
  // texts of the message boxes shown.
  std::vector<std::string> syncFromMenu(const std::string& password, bool cancel = false) {
    platform::ScriptedMessageBoxes boxes;
    onNextModal([&](QWidget* d) {
      edit(d, sync::kAddressControl)->setText(QString::fromStdString(server.collectionUrl()));
      edit(d, sync::kUserControl)->setText(kSyncUser);
      edit(d, sync::kPasswordControl)->setText(QString::fromStdString(password));
      if (cancel) cancelOnceRunning();
      press(d, sync::kSyncNow);
      lastRun = label(d, sync::kLastRunControl).toStdString();
      lastResult = label(d, sync::kLastResultControl).toStdString();
      passwordLeft = edit(d, sync::kPasswordControl)->text().toStdString();
      press(d, 2);
    });
    click(form::kSync);
    return boxes.texts();
  }
  std::string lastRun, lastResult, passwordLeft;

  // The stored record like probe, shown in the form.
  void showStored(app::AddressRecord probe) {
    btSelect(form().storeHandle, app::kNameKeyIndex);
    ASSERT_EQ(storeFind(form().storeHandle, probe), 1);
    form().record = probe;
    showRecord(form());
  }

  // The form as the program wires it.
  void openWired() {
    open();
    form().storeDialogs.sync = sync::runSyncDialog;
    form().storeDialogs.serverExtras = sync::showServerExtras;
    form().storeDialogs.beforeDelete = [](int32_t number) { return sync::noteLocalDelete(number); };
  }
};

TEST_F(SyncDialogTest, SyncsFromTheMenuAndKeepsThePasswordOutOfEveryFile) {
  store({"KUNDE", "M\xfcller", "Hans", "50667", ""});
  store({"KUNDE", "Schmitz", "Eva", "53111", ""});
  openWired();
  std::vector<std::string> texts = syncFromMenu(kSyncPassword);
  ASSERT_EQ(texts.size(), 1u);
  EXPECT_EQ(texts[0].rfind("Abgleich beendet: 2 hochgeladen", 0), 0u) << texts[0];
  EXPECT_EQ(server.storedCards().size(), 2u);
  EXPECT_EQ(lastRun.rfind("Letzter Abgleich: ", 0), 0u) << lastRun;
  EXPECT_NE(lastResult.find("2 hochgeladen"), std::string::npos) << lastResult;

  // Address and user are kept beside the settings block; the password nowhere on disk.
  std::ifstream kept("venra.sync");
  std::stringstream settings;
  settings << kept.rdbuf();
  EXPECT_NE(settings.str().find("address=" + server.collectionUrl()), std::string::npos);
  EXPECT_NE(settings.str().find(std::string("user=") + kSyncUser), std::string::npos);
  EXPECT_TRUE(filesContaining(std::filesystem::current_path(), kSyncPassword).empty());
  // No secret store runs here, so the password field is empty again for the next run.
  EXPECT_EQ(passwordLeft, "");

  // A delete in the form reaches the server as a deletion.
  platform::ScriptedMessageBoxes yes({platform::kIdYes});
  ASSERT_NO_FATAL_FAILURE(showStored(recordOf({"KUNDE", "Schmitz", "Eva", "", ""})));
  click(form::kDelete);
  texts = syncFromMenu(kSyncPassword);
  ASSERT_EQ(texts.size(), 1u);
  EXPECT_NE(texts[0].find("1 auf dem Server gel\xf6scht"), std::string::npos) << texts[0];
  EXPECT_EQ(server.storedCards().size(), 1u);
}

// A deletion the state database cannot note would let a later record under the same number be
// uploaded over the contact: the form refuses it and keeps the record.
TEST_F(SyncDialogTest, ADeleteThatCannotBeNotedForTheServerIsRefused) {
  store({"KUNDE", "Schmitz", "Eva", "53111", ""});
  openWired();
  syncFromMenu(kSyncPassword);
  std::ofstream(std::string(sync::kSyncDatabaseName) + ".dt", std::ios::binary | std::ios::trunc)
      << std::string(4096, 'x');
  platform::ScriptedMessageBoxes boxes({platform::kIdYes});
  ASSERT_NO_FATAL_FAILURE(showStored(recordOf({"KUNDE", "Schmitz", "Eva", "", ""})));
  click(form::kDelete);
  ASSERT_EQ(boxes.texts().size(), 2u);
  EXPECT_EQ(boxes.texts()[1], app::kDeleteNotNotedText);
  EXPECT_EQ(storedRecords().size(), 1u);
}

TEST_F(SyncDialogTest, TheMatchcodeForContactsWithoutCategoriesIsChosenHere) {
  openWired();
  std::string shown;
  onNextModal([&](QWidget* d) {
    shown = edit(d, sync::kMatchcodeControl)->text().toStdString();
    edit(d, sync::kAddressControl)->setText(QString::fromStdString(server.collectionUrl()));
    edit(d, sync::kUserControl)->setText(kSyncUser);
    edit(d, sync::kMatchcodeControl)->setText("PRIVAT");
    press(d, 2);
  });
  click(form::kSync);
  EXPECT_EQ(shown, sync::kDefaultServerMatchcode);
  onNextModal([&](QWidget* d) {
    edit(d, sync::kMatchcodeControl)->setText("PRIVAT");
    edit(d, sync::kPasswordControl)->setText(kSyncPassword);
    platform::ScriptedMessageBoxes boxes;
    press(d, sync::kSyncNow);
    press(d, 2);
  });
  click(form::kSync);
  EXPECT_EQ(sync::readSyncSettings("venra.sync").matchcode, "PRIVAT");
  onNextModal([&](QWidget* d) {
    shown = edit(d, sync::kMatchcodeControl)->text().toStdString();
    press(d, 2);
  });
  click(form::kSync);
  EXPECT_EQ(shown, "PRIVAT");
}

// What a phone's card holds beyond the fields is shown for the address, to read.
TEST_F(SyncDialogTest, WhatTheServersCardHoldsBeyondTheFieldsIsShown) {
  server.putCard("p.vcf",
                 "BEGIN:VCARD\r\nVERSION:3.0\r\nUID:p-1\r\nFN:Zo\xc3\xab Weit\r\n"
                 "N:Weit;Zo\xc3\xab;;;\r\nEMAIL;TYPE=INTERNET,HOME:zoe@example.org\r\n"
                 "ADR;TYPE=HOME:;;Weg 1;K\xc3\xb6ln;;50667;Deutschland\r\nEND:VCARD\r\n");
  openWired();
  syncFromMenu(kSyncPassword);
  ASSERT_NO_FATAL_FAILURE(showStored(recordOf({"KONTAKT", "Weit", "Zo\xeb", "", ""})));
  platform::ScriptedMessageBoxes boxes;
  click(form::kServerExtras);
  ASSERT_EQ(boxes.texts().size(), 1u);
  const std::string shown = boxes.texts()[0];
  EXPECT_NE(shown.find("E-Mail (privat): zoe@example.org"), std::string::npos) << shown;
  EXPECT_NE(shown.find("Adresse (privat): Deutschland"), std::string::npos) << shown;
  EXPECT_EQ(shown.find("Weg 1"), std::string::npos) << shown;  // the record holds the street
}

TEST_F(SyncDialogTest, CancelAndAWrongPasswordSayWhatHappened) {
  store({"KUNDE", "Weber", "Karl", "52062", ""});
  openWired();
  std::vector<std::string> texts = syncFromMenu(kSyncPassword, true);
  ASSERT_EQ(texts.size(), 1u);
  EXPECT_EQ(texts[0].rfind("Der Abgleich wurde abgebrochen.", 0), 0u) << texts[0];
  texts = syncFromMenu("falsch");
  ASSERT_EQ(texts.size(), 1u);
  EXPECT_NE(texts[0].find("Anmeldung abgelehnt"), std::string::npos) << texts[0];
  EXPECT_EQ(server.storedCards().size(), 0u);
  texts = syncFromMenu("");
  ASSERT_EQ(texts.size(), 1u);
  EXPECT_EQ(texts[0], "Bitte das Passwort eingeben.");
  EXPECT_EQ(storedRecords().size(), 1u);
}

}  // namespace
}  // namespace venra::app::test
