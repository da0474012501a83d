// Pictures of the dialogs the form opens over its database (record list, export, import with a
// long and an "&" caption, definition), of a question box, the open-file dialog and an edit's
// context menu, on a real X server: for looking at, all in German, and each must draw.
#include <gtest/gtest.h>

#include <QApplication>
#include <QFileDialog>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QMessageBox>
#include <QTimer>
#include <filesystem>
#include <fstream>
#include <memory>

#include "app/tests/form_fixture.h"
#include "import/import_dialog.h"
#include "lists/export_dialog.h"
#include "lists/record_list.h"
#include "platform/open_file.h"
#include "platform/screenshot.h"
#include "testsupport/when_modal_opens.h"

namespace venra::app::test {
namespace {

using venra::test::whenModalOpens;

std::string screenshotPath(const std::string& name) {
  std::filesystem::create_directories(VENRA_SCREENSHOT_DIR);
  return std::string(VENRA_SCREENSHOT_DIR) + "/" + name + ".png";
}

// Pending messages are handled first so that the window is laid out and painted before it is
// saved. The result is empty on success, which is what the tests compare with.
std::string shoot(QWidget* window, const std::string& name) {
  platform::processPendingMessages();
  return platform::saveWindowPng(window, screenshotPath(name));
}

class DialogScreenshotTest : public FormTest {
 protected:
  void SetUp() override {
    FormTest::SetUp();
    // The stored settings are read before one name is changed, so writing them back keeps all the
    // others. The "&" matters because Qt takes it in a caption as the mark of a shortcut key.
    ASSERT_EQ(readSettings(), 1);
    setFieldName(programSettings().block, 7, "Tel&Fax");
    ASSERT_TRUE(writeSettings());
    storeCatalogue("KUNDE");
    store({"KUNDE", "Meier", "Anna", "10115", "Ruft gern abends an."});
    store({"KUNDE", "Meyer", "Bernd", "20095", ""});
    store({"KUNDE", "M\xfcller", "Carla", "80331", ""});
    open();
    // As the program's main hands them to the form.
    form().storeDialogs.list = lists::runRecordList;
    form().storeDialogs.exportDialog = lists::runExportDialog;
    form().storeDialogs.importDialog = import::openImportDialog;
    dialog().show();
  }
};

TEST_F(DialogScreenshotTest, ListExportImportAndDefinition) {
  // Starts as "not opened", so a dialog that never appears fails the final comparison just as a
  // failed picture does.
  std::string list = "not opened", steuerdatei = "not opened", import = "not opened",
              definieren = "not opened";
  type(200, "M");
  onNextModal([&](QWidget* d) {
    list = shoot(d, "dialog-liste");
    // Every handler must end by closing its dialog, or the click that opened it would not return.
    press(d, 275);
  });
  click(form::kList);

  onNextModal([&](QWidget* d) {
    press(d, 351);  // the word processor's export fills the control list
    steuerdatei = shoot(d, "dialog-steuerdatei");
    press(d, 275);
  });
  click(form::kExport);

  // The header supplies both captions of interest, a long one in the second column and "Tel&Fax"
  // in the third. The stream is a temporary, so the file is closed and complete before the import
  // reads it.
  const std::string file = (dir_.path() / "kunden.txt").string();
  std::ofstream(file, std::ios::binary)
      << "Kundennummer;Name des Ansprechpartners in der Firma;Tel&Fax;Ort\n1;Meier;030;Berlin\n";
  platform::ScriptedOpenFile files(
      [file](const platform::OpenFileRequest&) { return std::optional<std::string>(file); });
  onNextModal([&](QWidget* d) {
    press(d, 245);
    // Assigns three columns: targets 0, 1 and 7 are buttons 199, 200 and 206, paired with list
    // rows 0, 1 and 2. Target 7 takes row 2 because that is where "Tel&Fax" stands in the file.
    for (int target : {0, 1, 7}) {
      press(d, 199 + target);
      byId<QListWidget>(d, 95)->setCurrentRow(target == 7 ? 2 : target);
      press(d, 94);
    }
    press(d, 205);
    // Pressing 97 below blocks while the definition dialog is open, so a timer running inside that
    // dialog's event loop has to take the picture and close it.
    auto* waiting = new QTimer(d);
    QObject::connect(waiting, &QTimer::timeout, [&, d, waiting] {
      QWidget* inner = QApplication::activeModalWidget();
      // Until the inner dialog is up, the active modal window is still the import dialog itself;
      // the next tick tries again.
      if (inner == nullptr || inner == d || !inner->isVisible()) return;
      // Stopped before the picture is taken, because shoot handles pending messages and could
      // otherwise run this handler a second time.
      waiting->stop();
      definieren = shoot(inner, "dialog-definieren");
      press(inner, 275);
    });
    waiting->start(10);
    press(d, 97);
    import = shoot(d, "dialog-import");
    press(d, 275);
  });
  click(form::kImport);

  EXPECT_EQ(list, "");
  EXPECT_EQ(steuerdatei, "");
  EXPECT_EQ(import, "");
  EXPECT_EQ(definieren, "");
}

// Outside the form: a real question box, the real open-file dialog and an edit's menu.
TEST(ToolkitScreenshots, QuestionBoxOpenFileDialogAndEditMenu) {
  TempDir dir;
  std::string box = "not opened", files = "not opened";
  whenModalOpens<QMessageBox>([&](QMessageBox* b) {
    box = shoot(b, "messagebox-frage");
    b->button(QMessageBox::No)->click();
  });
  // The first word is split after \xf6 because c is a hex digit and would join the escape; in the
  // last word an s follows, so no split is needed.
  platform::messageBox(
      "M\xf6"
      "chten Sie diesen Datensatz l\xf6schen?",
      platform::kMbYesNo | platform::kMbIconQuestion);

  whenModalOpens<QFileDialog>([&](QFileDialog* d) {
    files = shoot(d, "dialog-importdatei");
    d->reject();
  });
  platform::OpenFileRequest request;
  request.title =
      "Importdatei \xf6"
      "ffnen";
  request.filters = {{"Import-Datei (*.txt)", "*.txt"}, {"Alle Dateien (*.*)", "*.*"}};
  request.initialDir = dir.path().string();
  platform::openFileDialog(nullptr, request);

  QLineEdit edit;
  edit.setText(QStringLiteral("Meier"));
  edit.show();
  // The caller owns this menu. It is declared after the edit and so destroyed before it, which
  // matters because the menu is also the edit's child and would otherwise be deleted twice.
  const std::unique_ptr<QMenu> menu(edit.createStandardContextMenu());
  // popup returns at once, unlike exec, so the menu can be pictured from here without a handler.
  menu->popup(edit.mapToGlobal(QPoint(4, 4)));
  QApplication::processEvents();
  EXPECT_EQ(shoot(menu.get(), "menu-eingabefeld"), "");
  menu->close();

  EXPECT_EQ(box, "");
  EXPECT_EQ(files, "");
}

}  // namespace
}  // namespace venra::app::test
