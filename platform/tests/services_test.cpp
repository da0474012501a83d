// The services beside the dialogs: message boxes, help, open-file dialog, clipboard, cursors,
// screen grabbing, screenshots and the system queries; real Qt where the seam is not the point.
#include <gtest/gtest.h>

#include <QApplication>
#include <QClipboard>
#include <QFileDialog>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QRegularExpression>
#include <QScreen>
#include <QScrollBar>
#include <QTest>
#include <QTextBrowser>
#include <QTimer>
#include <filesystem>
#include <fstream>

#include "platform/clipboard.h"
#include "platform/cursor.h"
#include "platform/dialog.h"
#include "platform/help.h"
#include "platform/message_box.h"
#include "platform/open_file.h"
#include "platform/screen.h"
#include "platform/screen_fit.h"
#include "platform/screenshot.h"
#include "platform/system.h"
#include "testsupport/temp_dir.h"
#include "testsupport/when_modal_opens.h"

namespace venra::platform {
namespace {

TEST(MessageBoxes, ScriptedBoxesRecordAndAnswer) {
  // Only one answer is scripted. The later boxes fall back to a default by their style: No for a
  // yes/no box and OK for a box with OK alone.
  ScriptedMessageBoxes boxes({kIdYes});
  // The literal is split after \xFC because a hex escape takes in every hex digit that follows,
  // and the "b" would become part of it. The same holds for \xF6 before "c" or "f".
  EXPECT_EQ(messageBox("Wollen Sie den Datensatz \xFC"
                       "berschreiben ",
                       kMbIconQuestion | kMbYesNo),
            kIdYes);
  EXPECT_EQ(messageBox("M\xF6"
                       "chten Sie diesen Datensatz l\xF6schen?",
                       0x24),
            kIdNo);  // safe button
  EXPECT_EQ(messageBox("Dateiende ?", 0x30), kIdOk);
  ASSERT_EQ(boxes.calls().size(), 3u);
  // The recorded text is still in Windows-1252, byte for byte as the caller passed it.
  EXPECT_EQ(boxes.calls()[0].text,
            "Wollen Sie den Datensatz \xFC"
            "berschreiben ");
  EXPECT_EQ(boxes.calls()[0].style, 0x24u);
  EXPECT_EQ(boxes.texts().back(), "Dateiende ?");
}

TEST(MessageBoxes, ResponderSeesTheCaption) {
  // A responder decides from the whole call, and its number is handed back unchanged as the result
  // of messageBox().
  ScriptedMessageBoxes boxes(
      [](const MessageBoxCall& call) { return call.caption == "DDE-Status" ? 1 : 2; });
  EXPECT_EQ(messageBox("Fehler Bitte probieren Sie es nochmal ", 0x30, "DDE-Status"), 1);
  EXPECT_EQ(boxes.calls().front().caption, "DDE-Status");
}

TEST(MessageBoxes, RealBoxesShowIconButtonsAndTextAndGiveTheButtonsId) {
  // The boxes below are opened without a caption, and their title is then expected to be this
  // display name.
  QApplication::setApplicationDisplayName(QStringLiteral("Venra"));
  struct Case {
    unsigned style;
    QMessageBox::Icon icon;
    QMessageBox::StandardButton press;
    // Style 0x24 appears twice so that both buttons of the same box are pressed and each gives its
    // own id.
    int result;
  } cases[] = {
      {0x30, QMessageBox::Warning, QMessageBox::Ok, kIdOk},
      {0x10, QMessageBox::Critical, QMessageBox::Ok, kIdOk},
      {0x40, QMessageBox::Information, QMessageBox::Ok, kIdOk},
      {0x24, QMessageBox::Question, QMessageBox::Yes, kIdYes},
      {0x24, QMessageBox::Question, QMessageBox::No, kIdNo},
  };
  for (const Case& c : cases) {
    QMessageBox::Icon icon = QMessageBox::NoIcon;
    QString text, title;
    // Has to be set up before messageBox(), which does not return until the box is closed. The
    // click closes it, and the values read from the box are checked afterwards.
    test::whenModalOpens<QMessageBox>([&, c](QMessageBox* box) {
      icon = box->icon();
      text = box->text();
      title = box->windowTitle();
      box->button(c.press)->click();
    });
    EXPECT_EQ(messageBox("Sie m\xFCssen einen Matchcode angeben!", c.style), c.result);
    EXPECT_EQ(icon, c.icon);
    // The byte \xFC in the call has to arrive in the box as the character ü, so the text is
    // converted on its way to Qt.
    EXPECT_EQ(text, QString::fromUtf8("Sie müssen einen Matchcode angeben!"));
    EXPECT_EQ(title, QStringLiteral("Venra"));
  }
}

TEST(Help, ScriptedHelpRecordsTheCalls) {
  ScriptedHelp help;
  winHelp(nullptr, kHelpContext, 102);
  winHelp(nullptr, kHelpIndex, 0);
  ASSERT_EQ(help.calls().size(), 2u);
  EXPECT_EQ(help.calls()[0].command, kHelpContext);
  EXPECT_EQ(help.calls()[0].context, 102);
  // With a ScriptedHelp in place the calls are only recorded and no window opens.
  EXPECT_FALSE(helpViewerOpen());
}

TEST(Help, TheViewerOpensAtTheSectionOfTheContextNumber) {
  for (int context : {100, 102, 103, 110, 111}) {
    winHelp(nullptr, kHelpContext, context);
    EXPECT_TRUE(helpViewerOpen());
    EXPECT_EQ(helpViewerAnchor(), "kontext-" + std::to_string(context));
  }
  winHelp(nullptr, kHelpIndex, 0);
  EXPECT_EQ(helpViewerAnchor(), "inhalt");
  winHelp(nullptr, kHelpQuit, 0);
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_FALSE(helpViewerOpen());
}

TEST(Help, TheViewerOpensWhollyOnTheScreenAtItsCentre) {
  winHelp(nullptr, kHelpIndex, 0);
  QWidget* viewer = nullptr;
  for (QWidget* w : QApplication::topLevelWidgets())
    if (w->objectName() == QStringLiteral("venraHelp") && w->isVisible()) viewer = w;
  ASSERT_NE(viewer, nullptr);
  const QRect frame = viewer->frameGeometry();
  const QRect area = viewer->screen()->availableGeometry();
  EXPECT_TRUE(area.contains(frame));
  // Centred, give or take the frame, which is known only once the window is shown.
  EXPECT_LE(std::abs((frame.left() - area.left()) - (area.right() - frame.right())), 8);
  EXPECT_LE(std::abs((frame.top() - area.top()) - (area.bottom() - frame.bottom())), 8);
  winHelp(nullptr, kHelpQuit, 0);
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

TEST(ScreenFit, AWindowLargerThanTheScreenOrBesideItIsBroughtOnIt) {
  const QRect area = QGuiApplication::primaryScreen()->availableGeometry();
  // The first window hangs over the right and bottom edges: 300 wide from 50 before the right
  // edge, it ends 249 pixels past it. The second is twice the area's size, so moving alone cannot
  // help and it has to shrink. The third lies wholly beyond the top left corner.
  struct Case {
    QRect geometry;
  } cases[] = {{{area.right() - 50, area.bottom() - 50, 300, 200}},
               {{area.left() + 10, area.top() + 10, area.width() * 2, area.height() * 2}},
               {{area.left() - 400, area.top() - 300, 200, 100}}};
  for (const Case& c : cases) {
    QWidget window;
    window.setGeometry(c.geometry);
    keepOnScreen(&window);
    // The window is never shown and so has no known frame; position and size alone are compared
    // with the area.
    EXPECT_TRUE(area.contains(QRect(window.pos(), window.size())))
        << window.x() << "," << window.y() << " " << window.width() << "x" << window.height();
  }
}

TEST(Help, TheViewerStaysUsableWhileADialogIsOpen) {
  auto owner =
      Dialog::createModeless("KITTEST", nullptr, [](Dialog&, const Message&) { return 0; });
  ASSERT_NE(owner, nullptr);
  // Both flags start with the value that fails the test, so a command that never runs cannot pass
  // for success.
  bool viewerTakesKeys = false;
  bool ownerTakesKeys = true;
  // runModal() blocks until end() is called, so the whole check has to happen inside the dialog's
  // own procedure.
  Dialog::runModal("KITTEST", owner.get(), [&](Dialog& d, const Message& m) {
    // The work is put off to a posted command, so that it runs once the dialog is up and modal and
    // not in the middle of its initialization.
    if (m.kind == MessageKind::kInit) d.postCommand(998);
    if (m.kind == MessageKind::kCommand && m.id == 998) {
      winHelp(&d, kHelpContext, 103);
      QWidget* viewer = nullptr;
      for (QWidget* w : QApplication::topLevelWidgets()) {
        if (w->objectName() == QStringLiteral("venraHelp")) viewer = w;
      }
      auto* browser = viewer != nullptr ? viewer->findChild<QTextBrowser*>() : nullptr;
      if (browser != nullptr) {
        browser->setFocus();
        const int before = browser->verticalScrollBar()->value();
        // Through the window system, where a window blocked by a modal dialog loses its keys.
        QTest::keyClick(viewer->windowHandle(), Qt::Key_Home);
        // Section 103 has to lie below the top of the document. If the view already stood at 0,
        // Home would change nothing and prove nothing, hence the check of the earlier position.
        viewerTakesKeys = before > 0 && browser->verticalScrollBar()->value() == 0;
      }
      // The counter-check: the owner is blocked by the modal dialog, so a key sent to its window
      // must not reach the field. Without it, the viewer's success could merely mean that nothing
      // is blocked at all.
      auto* ownerField = qobject_cast<QLineEdit*>(owner->control(200));
      ownerField->setFocus();
      QTest::keyClick(owner->widget()->windowHandle(), Qt::Key_X);
      ownerTakesKeys = !ownerField->text().isEmpty();
      d.end(1);
    }
    return 0;
  });
  EXPECT_TRUE(viewerTakesKeys);
  EXPECT_FALSE(ownerTakesKeys);
  winHelp(nullptr, kHelpQuit, 0);
}

// The sections the dialogs' help buttons open (the list, the export, the import, printing,
// birthdays) and those of the additions, each under its heading; the contents name every
// section, and every link of the document leads to a section that is there.
TEST(Help, TheDocumentHasEverySectionTheProgramAsksFor) {
  QFile file(QStringLiteral(":/help/venra.html"));
  ASSERT_TRUE(file.open(QIODevice::ReadOnly));
  const QString html = QString::fromUtf8(file.readAll());
  const struct {
    const char* anchor;
    const char* heading;
  } sections[] = {
      {"inhalt", "Venra"},
      {"kontext-100", "Die Liste"},
      {"kontext-102", "Export, Notiz"},
      {"kontext-103", "Import aus einer Textdatei"},
      {"kontext-110", "Drucken"},
      {"kontext-111", "Geburtstage"},
      {"schnellsuche", "Schnellsuche"},
      {"papierkorb", "Der Papierkorb"},
      {"doppelte", "Doppelte Adressen"},
      {"tabellenkalkulation", "Export für Tabellenkalkulationen"},
      {"vcard", "vCards"},
      {"synchronisieren", "Synchronisieren mit einem CardDAV-Server"},
      {"pruefen", "Die Adressdatei prüfen und reparieren"},
  };
  for (const auto& section : sections) {
    const QString heading = QStringLiteral("name=\"%1\"></a>%2")
                                .arg(QLatin1String(section.anchor), QString::fromUtf8(section.heading));
    EXPECT_TRUE(html.contains(heading)) << section.anchor;
  }
  const qsizetype contentsEnd = html.indexOf(QStringLiteral("</ul>\n\n<h2"));
  ASSERT_GT(contentsEnd, 0);
  const QString contents = html.left(contentsEnd);
  const QRegularExpression anchors(QStringLiteral("<a name=\"([^\"]+)\"></a>"));
  int named = 0;
  for (const QRegularExpressionMatch& m : anchors.globalMatch(html)) {
    ++named;
    if (m.captured(1) == QStringLiteral("inhalt")) continue;
    EXPECT_TRUE(contents.contains(QStringLiteral("href=\"#%1\"").arg(m.captured(1))))
        << "not in the contents: " << m.captured(1).toStdString();
  }
  EXPECT_GE(named, static_cast<int>(std::size(sections)));
  const QRegularExpression links(QStringLiteral("href=\"#([^\"]+)\""));
  for (const QRegularExpressionMatch& m : links.globalMatch(html)) {
    EXPECT_TRUE(html.contains(QStringLiteral("name=\"%1\"").arg(m.captured(1))))
        << "leads nowhere: " << m.captured(1).toStdString();
  }
}

const OpenFileRequest kImportRequest{
    "Importdatei \xF6"
    "ffnen",
    {{"Import-Datei (*.txt)", "*.txt"},
     {"ASCII-Datei (*.asc)", "*.asc"},
     {"Alle Dateien (*.*)", "*.*"}},
    0,
    "txt",
    {},
    true,
    {}};

TEST(OpenFile, ScriptedDialogRecordsTheRequest) {
  ScriptedOpenFile files(
      [](const OpenFileRequest&) { return std::optional<std::string>("/tmp/a.txt"); });
  EXPECT_EQ(openFileDialog(nullptr, kImportRequest), std::optional<std::string>("/tmp/a.txt"));
  ASSERT_EQ(files.requests().size(), 1u);
  EXPECT_EQ(files.requests()[0].title,
            "Importdatei \xF6"
            "ffnen");
}

TEST(OpenFile, RealDialogShowsTitleAndFiltersAndGivesThePath) {
  venra::test::TempDir dir;
  const std::filesystem::path file = dir.path() / "adressen.txt";
  std::ofstream(file) << "Name;Ort\n";
  QString title;
  QStringList filters;
  // Registered before the dialog is opened, because openFileDialog() returns only after it has
  // been closed. The title and filters are copied out while the dialog still exists.
  test::whenModalOpens<QFileDialog>([&](QFileDialog* d) {
    title = d->windowTitle();
    filters = d->nameFilters();
    // This is the object name of the input field in Qt's own file dialog; a native system dialog
    // has no such child.
    auto* name = d->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
    ASSERT_NE(name, nullptr);
    name->setText(QString::fromStdString(file.string()));  // what the user types
    QMetaObject::invokeMethod(d, "accept");
  });
  const auto chosen = openFileDialog(nullptr, kImportRequest);
  EXPECT_EQ(title, QString::fromUtf8("Importdatei öffnen"));
  EXPECT_EQ(filters.size(), 3);
  EXPECT_EQ(filters.value(0), QStringLiteral("Import-Datei (*.txt)"));
  // The pattern *.* is shown as *, since here it would match only names that contain a dot.
  EXPECT_EQ(filters.value(2), QStringLiteral("Alle Dateien (*)"));
  ASSERT_TRUE(chosen.has_value());
  EXPECT_EQ(std::filesystem::path(*chosen), dir.path() / "adressen.txt");

  // Cancelling has to give an empty optional, which keeps it apart from any chosen path.
  test::whenModalOpens<QFileDialog>([](QFileDialog* d) { d->reject(); });
  EXPECT_FALSE(openFileDialog(nullptr, kImportRequest).has_value());
}

TEST(Clipboard, TextCrossesAsWindows1252AndImagesAsImages) {
  ASSERT_TRUE(setClipboardText("MEIER\nM\xFCller\n\n"));
  // Read past the layer, directly from Qt, to see that the byte \xFC went out as a real ü. The
  // next line checks the way back to the single byte; the line ends at the end of the text have to
  // survive both ways.
  EXPECT_EQ(QApplication::clipboard()->text(), QString::fromUtf8("MEIER\nMüller\n\n"));
  EXPECT_EQ(clipboardText(), std::optional<std::string>("MEIER\nM\xFCller\n\n"));

  QImage image(3, 2, QImage::Format_RGB32);
  image.fill(Qt::red);
  ASSERT_TRUE(setClipboardImage(image));
  EXPECT_TRUE(clipboardHasImage());
  const QImage back = clipboardImage();
  ASSERT_FALSE(back.isNull());
  EXPECT_EQ(back.size(), QSize(3, 2));
  EXPECT_EQ(back.pixelColor(1, 1), QColor(Qt::red));
  // A null image is refused with false.
  EXPECT_FALSE(setClipboardImage(QImage()));
}

TEST(Cursor, WaitCursorRestoresWhatWasSet) {
  // A shape other than the arrow is set first, so that restoring the earlier cursor can be told
  // from a mere reset to the default.
  setCursor(CursorShape::kCross);
  {
    WaitCursor wait;
    EXPECT_EQ(currentCursor(), CursorShape::kWait);
    ASSERT_NE(QApplication::overrideCursor(), nullptr);
    EXPECT_EQ(QApplication::overrideCursor()->shape(), Qt::WaitCursor);
  }
  EXPECT_EQ(currentCursor(), CursorShape::kCross);
  EXPECT_EQ(QApplication::overrideCursor()->shape(), Qt::CrossCursor);
  setCursor(CursorShape::kArrow);
  // The arrow means no override cursor at all, so widgets show their own cursors again and the
  // following tests start without one.
  EXPECT_EQ(QApplication::overrideCursor(), nullptr);
}

TEST(Screen, ScriptedGrabAnswersInsteadOfTheScreen) {
  QImage fake(8, 6, QImage::Format_RGB32);
  fake.fill(Qt::blue);
  ScriptedScreenGrab grab([fake] { return fake; });
  EXPECT_EQ(grabScreen().size(), QSize(8, 6));
  // One call of grabScreen() asks the script exactly once; the capture tests rely on this count to
  // show that no read took place.
  EXPECT_EQ(grab.calls(), 1);
}

TEST(Screenshot, AWindowIsWrittenAsPngAndAMissingOneFailsClearly) {
  venra::test::TempDir dir;
  auto dialog =
      Dialog::createModeless("KITTEST", nullptr, [](Dialog&, const Message&) { return 0; });
  ASSERT_NE(dialog, nullptr);
  const std::string path = (dir.path() / "kit.png").string();
  EXPECT_EQ(saveWindowPng(*dialog, path), "");
  QImage written(QString::fromStdString(path));
  EXPECT_FALSE(written.isNull());
  // The picture is in device pixels and the widget's size is in logical ones: 100 x 50 at a ratio
  // of 2 is written as 200 x 100.
  EXPECT_EQ(written.size(), dialog->widget()->size() * dialog->widget()->devicePixelRatio());

  // Each failure is told by a non-empty text: no window, a window of one flat colour, and a folder
  // that does not exist and is not created on the way.
  EXPECT_NE(saveWindowPng(nullptr, path), "");
  QWidget empty;
  EXPECT_NE(saveWindowPng(&empty, (dir.path() / "leer.png").string()), "");  // one flat colour
  EXPECT_NE(saveWindowPng(*dialog, (dir.path() / "fehlt" / "x.png").string()), "");
}

TEST(System, ProgramFileVersionAndDate) {
  const std::string self = moduleFileName();
  // Tied to the name of the test program; renaming the build target breaks this check.
  EXPECT_EQ(std::filesystem::path(self).filename(), "platform_tests");
  EXPECT_EQ(systemVersion().major, 3);
  // Day and month count from 1 and the year is written in full, unlike the C library's tm, whose
  // months start at 0 and whose years count from 1900.
  const LocalDate today = localDate();
  EXPECT_GE(today.day, 1);
  EXPECT_LE(today.day, 31);
  EXPECT_GE(today.month, 1);
  EXPECT_LE(today.month, 12);
  EXPECT_GE(today.year, 2000);
}

}  // namespace
}  // namespace venra::platform
