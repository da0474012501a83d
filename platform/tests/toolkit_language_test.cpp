// The toolkit's own texts in the windows: message-box buttons, the edit fields' context menus and
// the open-file dialog read German, whatever language the system is set to.
#include "platform/toolkit_language.h"

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QFileDialog>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QSet>
#include <QTextBrowser>
#include <QTimer>
#include <memory>

#include "platform/message_box.h"
#include "platform/open_file.h"
#include "testsupport/temp_dir.h"
#include "testsupport/when_modal_opens.h"

namespace venra::platform {
namespace {

// What the user reads: without the accelerator mark and without the shortcut behind a tab.
QString shown(QString text) {
  // Cuts at the first tab, so "&Kopieren\tStrg+C" goes on as "&Kopieren".
  text = text.section(QLatin1Char('\t'), 0, 0);
  // A doubled mark stands for a real ampersand, so it is parked as \x01 while the single marks are
  // removed: "Suchen && &Ersetzen" ends as "Suchen & Ersetzen". Removing the marks first would
  // lose both.
  text.replace(QStringLiteral("&&"), QStringLiteral("\x01"));
  text.remove(QLatin1Char('&'));
  text.replace(QStringLiteral("\x01"), QStringLiteral("&"));
  return text;
}

// Texts Qt shows when it has no translation (those that German writes alike, "OK" and "Name",
// left out).
const QSet<QString> kEnglish = {"Yes",
                                "No",
                                "Cancel",
                                "Undo",
                                "Redo",
                                "Cut",
                                "Copy",
                                "Paste",
                                "Delete",
                                "Select All",
                                "Copy Link Location",
                                "Look in:",
                                "File name:",
                                "Files of type:",
                                "Open",
                                "Back",
                                "Forward",
                                "Parent Directory",
                                "Create New Folder",
                                "List View",
                                "Detail View",
                                "Size",
                                "Type",
                                "Date Modified",
                                "Choose",
                                "Save",
                                "Close",
                                "Apply"};

// The entries of a context menu, which is gone again afterwards.
QStringList menuTexts(QMenu* menu) {
  // The caller owns a menu from createStandardContextMenu, so it is deleted here on return, after
  // its texts have been copied. The menu is only read, never opened.
  const std::unique_ptr<QMenu> owned(menu);
  QStringList texts;
  for (QAction* action : menu->actions()) {
    if (!action->isSeparator()) texts << shown(action->text());
  }
  return texts;
}

// The ASSERT in SetUp keeps a test body from running when the translations did not load, so a
// missing catalogue shows up as one clear failure instead of many wrong texts. The installation
// happens once per process; later tests get the stored result.
class GermanToolkit : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(useGermanToolkitTexts()); }
};

// Opens one box for each style and reads its buttons from inside the modal call. The handler has
// to be registered before messageBox, and its click on a button closes the box so that the call
// returns and the loop goes on.
TEST_F(GermanToolkit, MessageBoxButtonsReadJaNeinAndOk) {
  struct Case {
    unsigned style;
    QStringList buttons;
  } cases[] = {{kMbYesNo | kMbIconQuestion, {"Ja", "Nein"}},
               {kMbOk | kMbIconExclamation, {"OK"}},
               {kMbOkCancel, {"OK", "Abbrechen"}}};
  for (const Case& c : cases) {
    QStringList seen;
    test::whenModalOpens<QMessageBox>([&seen](QMessageBox* box) {
      for (QAbstractButton* b : box->buttons()) seen << shown(b->text());
      box->buttons().front()->click();
    });
    messageBox("Dateiende ?", c.style);
    // The order of the buttons depends on the style and platform, so both lists are sorted first:
    // {"OK", "Abbrechen"} is compared as "Abbrechen OK". A missing or extra button still fails.
    seen.sort();
    QStringList expected = c.buttons;
    expected.sort();
    EXPECT_EQ(seen.join(' ').toStdString(), expected.join(' ').toStdString()) << c.style;
  }
}

// The two edit fields must give exactly these entries in this order. The help view is only checked
// for texts listed in kEnglish, so its menu may hold other entries.
TEST_F(GermanToolkit, EditContextMenusHaveNoEnglishEntry) {
  const QStringList lineMenu = {"Rückgängig", "Wiederherstellen", "Ausschneiden",   "Kopieren",
                                "Einfügen",   "Löschen",          "Alles auswählen"};
  QLineEdit line;
  line.setText(QStringLiteral("Meier"));
  EXPECT_EQ(menuTexts(line.createStandardContextMenu()).join(", ").toStdString(),
            lineMenu.join(", ").toStdString());

  QPlainTextEdit note;
  note.setPlainText(QStringLiteral("Notiz"));
  EXPECT_EQ(menuTexts(note.createStandardContextMenu()).join(", ").toStdString(),
            lineMenu.join(", ").toStdString());

  QTextBrowser help;
  help.setHtml(QStringLiteral("<a href='#x'>Hilfe</a>"));
  const QStringList helpMenu = menuTexts(help.createStandardContextMenu(QPoint(2, 2)));
  // An empty menu would pass the loop below without checking anything.
  EXPECT_FALSE(helpMenu.isEmpty());
  for (const QString& text : helpMenu) EXPECT_FALSE(kEnglish.contains(text)) << text.toStdString();
}

TEST_F(GermanToolkit, TheOpenFileDialogIsGermanThroughout) {
  test::TempDir dir;
  QStringList texts;
  QString lookIn, fileName, fileType;
  test::whenModalOpens<QFileDialog>([&](QFileDialog* d) {
    auto labelText = [d](const char* name) {
      auto* label = d->findChild<QLabel*>(QString::fromLatin1(name));
      return label != nullptr ? label->text() : QStringLiteral("(missing)");
    };
    lookIn = labelText("lookInLabel");
    fileName = labelText("fileNameLabel");
    fileType = labelText("fileTypeLabel");
    for (QLabel* label : d->findChildren<QLabel*>()) texts << shown(label->text());
    for (QAbstractButton* b : d->findChildren<QAbstractButton*>())
      texts << shown(b->text()) << b->toolTip();
    for (QHeaderView* header : d->findChildren<QHeaderView*>()) {
      for (int s = 0; s < header->count(); ++s)
        texts << header->model()->headerData(s, header->orientation()).toString();
    }
    d->reject();
  });
  EXPECT_FALSE(openFileDialog(nullptr, OpenFileRequest{"Importdatei \xf6"
                                                       "ffnen",
                                                       {{"Alle Dateien (*.*)", "*.*"}},
                                                       0,
                                                       "txt",
                                                       dir.path().string(),
                                                       true,
                                                       {}})
                   .has_value());
  EXPECT_EQ(shown(lookIn).toStdString(), "Suchen in:");
  EXPECT_EQ(shown(fileName).toStdString(), "Dateiname:");
  EXPECT_EQ(shown(fileType).toStdString(), "Dateien des Typs:");
  EXPECT_TRUE(texts.contains(QStringLiteral("Öffnen")));
  EXPECT_TRUE(texts.contains(QStringLiteral("Abbrechen")));
  for (const QString& text : texts) EXPECT_FALSE(kEnglish.contains(text)) << text.toStdString();
}

}  // namespace
}  // namespace venra::platform
