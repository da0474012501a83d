// The export dialog on the real main form and database: its controls, both exports byte for
// byte, the control list, and the failures.
#include "lists/export_dialog.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <QCheckBox>
#include <QComboBox>
#include <QCursor>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QTimer>
#include <algorithm>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>

#include "app/tests/form_fixture.h"
#include "engine/bt_durability.h"
#include "lists/export_layout.h"
#include "platform/busy_run.h"
#include "platform/help.h"
#include "platform/message_box.h"
#include "platform/open_file.h"
#include "platform/url_opener.h"
#include "testsupport/file_size_limit.h"
#include "testsupport/posted_click.h"
#include "unitext/address_text.h"

namespace venra::lists::test {

using app::AddressRecord;
using app::fieldName;
using app::fixedText;
using app::kFirstFailedText;
using app::MainForm;
using app::program;
using app::programSettings;
using app::putFixedText;
using app::readSettings;
using app::setFieldName;
using app::writeSettings;
namespace form = app::form;
using app::test::byId;
using app::test::FormTest;
using app::test::onNextModal;
using app::test::press;
using app::test::recordOf;

namespace {

constexpr int kBoxNachname = 100, kBoxOrt = 98, kBoxPlz = 105, kBoxFreeField1 = 106;
constexpr int kFilterNachname = 300, kRelationNachname = 400, kFilterPlz = 305, kRelationPlz = 401;

// Binary mode keeps "\r\n" as written, so the tests can compare exact bytes. A missing file gives
// an empty string just as an empty file does; tests that care about the difference ask for the
// file's existence.
std::string readFile(const std::string& name) {
  std::ifstream in(name, std::ios::binary);
  std::ostringstream bytes;
  bytes << in.rdbuf();
  return bytes.str();
}
std::string exported() { return readFile("adressen.txt"); }

void tick(QWidget* d, int box) { byId<QCheckBox>(d, box)->setChecked(true); }
void edit(QWidget* d, int id, const QString& text) { byId<QLineEdit>(d, id)->setText(text); }
QString editText(QWidget* d, int id) { return byId<QLineEdit>(d, id)->text(); }
QComboBox* combo(QWidget* d, int id) { return byId<QComboBox>(d, id); }

std::vector<std::string> controlList(QWidget* d) {
  std::vector<std::string> items;
  for (int i = 0; i < combo(d, kExportControlList)->count(); ++i)
    items.push_back(combo(d, kExportControlList)->itemText(i).toStdString());
  return items;
}

class ExportDialogTest : public FormTest {
 protected:
  void SetUp() override {
    FormTest::SetUp();
    ASSERT_EQ(readSettings(), 1);  // a new settings file with the default block
    setFieldName(programSettings().block, 7, "Handy");
    ASSERT_TRUE(writeSettings());
  }
  void storeAddresses() {
    storeCatalogue("KUNDE");
    store({"KUNDE", "Meier", "Anna", "10115", ""});
    store({"A", "Adam", "Eva", "52062", ""});
    store({"Z", "zorn", "Zoe", "", ""});
  }
  // Opens the form, whose export command opens the export dialog.
  void openWithExport() {
    open();
    form().storeDialogs.exportDialog = [](MainForm& f) { runExportDialog(f); };
  }
  // Opens the export and runs `step` on it; the step closes it.
  void exportWith(std::function<void(QWidget*)> step) {
    openWithExport();
    onNextModal(std::move(step));
    click(form::kExport);
  }
};

TEST_F(ExportDialogTest, OpensWithRelationsFreeFieldNamesAndNothingTicked) {
  storeAddresses();
  exportWith([](QWidget* d) {
    for (int id : {399, 400, 401, 402}) {
      ASSERT_EQ(combo(d, id)->count(), 3);
      // The relation name is kept with the single bytes f6 and df, so equality with the UTF-8
      // literal shows that the dialog converts it for display.
      EXPECT_EQ(combo(d, id)->itemText(2), QString::fromUtf8("größer"));
      EXPECT_EQ(combo(d, id)->currentText(), "gleich");
    }
    // Box 106 stands for field 7, whose name SetUp changed, so the label must come from the
    // settings.
    EXPECT_EQ(byId<QCheckBox>(d, kBoxFreeField1)->text(), "Handy");
    EXPECT_EQ(byId<QCheckBox>(d, 114)->text(), "Kontonummer");
    EXPECT_EQ(byId<QCheckBox>(d, kBoxPlz)->text(), "Plz ");
    for (const ExportField& field : kExportFields)
      EXPECT_FALSE(byId<QCheckBox>(d, field.box)->isChecked()) << field.box;
    for (int id : {601, 600, 602, 299, 300, 305, 306}) EXPECT_TRUE(editText(d, id).isEmpty());
    press(d, kExportClose);
  });
}

TEST_F(ExportDialogTest, WordProcessorExportWritesEveryAddressWithAllFieldsAndAHeader) {
  storeAddresses();
  std::vector<std::string> shownLines;
  exportWith([&shownLines](QWidget* d) {
    tick(d, kBoxNachname);
    edit(d, kFilterNachname, "Z");  // ignored by this export
    press(d, kExportWordProcessor);
    shownLines = controlList(d);
    // Just one box was ticked by hand; the export ticks the others itself and leaves them ticked.
    for (const ExportField& field : kExportFields)
      EXPECT_TRUE(byId<QCheckBox>(d, field.box)->isChecked()) << field.box;
    EXPECT_EQ(editText(d, kExportFieldSeparator), ";");
    EXPECT_EQ(editText(d, kExportRecordSeparator), "");
    EXPECT_EQ(fieldName(programSettings().block, 4), "Alter");  // only the header says Plz
    press(d, kExportClose);
  });
  const std::string header =
      "Matchcode;Anrede;Nachname;Vorname;Geburtstag;Strasse;Plz;Ort;Handy;Telefon2;BTX;Telefax;"
      "Beruf;Abteilung;Bankverbindung;Bankleitzahl;Kontonummer";
  // Seventeen values need sixteen separators: with no record separator the last ";" is dropped, so
  // ten of them follow the postal code instead of eleven.
  const std::string adam = "A;;Adam;Eva;;;52062;;;;;;;;;;";
  const std::string meier = "KUNDE;;Meier;Anna;;;10115;;;;;;;;;;";
  const std::string zorn = "Z;;zorn;Zoe;;;;;;;;;;;;;";
  EXPECT_EQ(exported(), header + "\r\n" + adam + "\r\n" + meier + "\r\n" + zorn + "\r\n");
  // The control list holds the same lines as the file, without their line ends.
  EXPECT_EQ(shownLines, (std::vector<std::string>{header, adam, meier, zorn}));
  EXPECT_EQ(fieldName(programSettings().block, 6), "Postleitzahl / Ort");
}

TEST_F(ExportDialogTest, SelfDefinedExportTakesTheTickedFieldsSeparatorsAndFilters) {
  storeAddresses();
  std::string all, filtered, lessThan;
  exportWith([&](QWidget* d) {
    edit(d, kExportSteuersatz, "Name;Ort");
    tick(d, kBoxNachname);
    tick(d, kBoxOrt);
    edit(d, kExportFieldSeparator, ";");
    edit(d, kExportRecordSeparator, "|");
    press(d, kExportSelfDefined);
    all = exported();
    // The relation is still "gleich" and this row folds case, so "m" takes names beginning with m
    // or M, which leaves Meier.
    edit(d, kFilterNachname, "m");
    press(d, kExportSelfDefined);
    filtered = exported();
    // Without a text the name row rejects nobody, so the relation "größer" set for it below must
    // have no effect on the result.
    edit(d, kFilterNachname, "");
    tick(d, kBoxPlz);
    edit(d, kFilterPlz, "5");
    combo(d, kRelationPlz)->setCurrentIndex(1);  // kleiner
    combo(d, kRelationNachname)->setCurrentIndex(2);
    press(d, kExportSelfDefined);
    lessThan = exported();
    press(d, kExportClose);
  });
  // Adam has no Ort: "Adam" and ";" are followed by an empty value whose own ";" becomes "|",
  // giving "Adam;|".
  EXPECT_EQ(all, "Name;Ort\r\nAdam;|\r\nMeier;|\r\nzorn;|\r\n");
  EXPECT_EQ(filtered, "Name;Ort\r\nMeier;|\r\n");
  // The filter "5" is compared with one byte of the value. Adam's 52062 is equal there and so not
  // smaller, which drops him, while Meier's 10115 starts with a smaller digit and stays.
  EXPECT_EQ(lessThan, "Name;Ort\r\nMeier;10115;|\r\nzorn;;|\r\n");  // an empty Plz sorts below 5
}

TEST_F(ExportDialogTest, TheSelectedIndexGivesTheOrder) {
  storeAddresses();
  exportWith([](QWidget* d) {
    tick(d, kBoxPlz);
    press(d, kExportSelfDefined);
    press(d, kExportClose);
  });
  // In name order the postal codes are those of Adam, Meier and zorn; the last is empty and leaves
  // a bare line end.
  EXPECT_EQ(exported(), "52062\r\n10115\r\n\r\n");
  // The index is changed in the main form between two runs of the dialog. The same export now
  // starts with the empty postal code, followed by 10115 and 52062.
  click(form::kIndexPostleitzahl);
  onNextModal([](QWidget* d) {
    tick(d, kBoxPlz);
    press(d, kExportSelfDefined);
    press(d, kExportClose);
  });
  click(form::kExport);
  EXPECT_EQ(exported(), "\r\n10115\r\n52062\r\n");
}

TEST_F(ExportDialogTest, AfterTheExportTheShownRecordIsCurrentAgain) {
  storeAddresses();
  openWithExport();
  click(form::kFirstTab);  // Adam
  onNextModal([](QWidget* d) {
    press(d, kExportWordProcessor);
    press(d, kExportClose);
  });
  click(form::kExport);
  EXPECT_EQ(shown(200), "Adam");
  EXPECT_EQ(fixedText(form().record.Nachname), "Adam");
  AddressRecord current{};
  btRecNum(program().storeHandle, &current);
  EXPECT_EQ(fixedText(current.Nachname), "Adam");
}

TEST_F(ExportDialogTest, AnEmptyDatabaseWritesOnlyTheSteuersatz) {
  platform::ScriptedMessageBoxes boxes;
  exportWith([](QWidget* d) {
    edit(d, kExportSteuersatz, "Kopf");
    tick(d, kBoxNachname);
    press(d, kExportSelfDefined);
    press(d, kExportClose);
  });
  ASSERT_EQ(boxes.texts().size(), 2u);
  EXPECT_EQ(boxes.texts()[0], kFirstFailedText);
  EXPECT_NE(boxes.texts()[1].find("adressen.txt"), std::string::npos);  // where the file is
  EXPECT_EQ(exported(), "Kopf\r\n");
}

TEST_F(ExportDialogTest, AFileThatCannotBeCreatedLeavesTheListEmptyAndAFailedWriteIsTold) {
  storeAddresses();
  // A directory of the same name makes creating the file fail without any change to access rights.
  std::filesystem::create_directory("adressen.txt");
  platform::ScriptedMessageBoxes boxes;
  std::vector<std::string> uncreated;
  exportWith([&](QWidget* d) {
    press(d, kExportWordProcessor);
    uncreated = controlList(d);
    EXPECT_TRUE(editText(d, kExportSteuersatz).isEmpty());  // nothing else happened
    press(d, kExportClose);
  });
  EXPECT_TRUE(uncreated.empty());
  // This failure is silent, unlike the failed write below.
  EXPECT_TRUE(boxes.texts().empty());

  std::filesystem::remove("adressen.txt");
  {
    // The heading line alone is longer than 16 bytes, so the file can be created but not written
    // in full. The limit ends with this block, before the results are checked.
    venra::test::FileSizeLimit limit(16);
    onNextModal([](QWidget* d) {
      press(d, kExportWordProcessor);
      press(d, kExportClose);
    });
    click(form::kExport);
  }
  EXPECT_EQ(boxes.texts(), std::vector<std::string>{kExportWriteFailedText});
}

// A link or a FIFO under the export's name: its target keeps its bytes, nothing waits for a
// reader, and the user is told why there is no export.
TEST_F(ExportDialogTest, ALinkOrFifoInPlaceOfTheFileIsRefusedWithAMessage) {
  storeAddresses();
  { std::ofstream("fremd.txt") << "fremde Daten"; }
  // The link leads to a file with known content, so a write that followed it would show in the
  // comparison at the end.
  std::filesystem::create_symlink("fremd.txt", "adressen.txt");
  platform::ScriptedMessageBoxes boxes;
  std::vector<std::string> listed;
  exportWith([&](QWidget* d) {
    press(d, kExportWordProcessor);
    listed = controlList(d);
    press(d, kExportClose);
  });
  // Removing the path takes away the link itself and leaves fremd.txt in place for the last check.
  std::filesystem::remove("adressen.txt");
  // Nobody reads from this FIFO, so an export that opened it for writing in the ordinary way would
  // wait and the test would hang.
  ASSERT_EQ(mkfifo("adressen.txt", 0600), 0);
  exportWith([&](QWidget* d) {
    press(d, kExportSelfDefined);
    press(d, kExportClose);
  });
  EXPECT_TRUE(listed.empty());
  // One message per attempt: the word processor export met the link, the self-defined one the
  // FIFO.
  EXPECT_EQ(boxes.texts(), (std::vector<std::string>{kExportRefusedText, kExportRefusedText}));
  std::ifstream in("fremd.txt");
  std::string foreign((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  EXPECT_EQ(foreign, "fremde Daten");
}

// A record that cannot be read ends the walk early: the file lacks what follows it, and the
// user is told so, as for a failed write.
TEST_F(ExportDialogTest, ARecordThatCannotBeReadIsToldAsAnIncompleteFile) {
  storeAddresses();  // in name order: Adam, Meier, zorn, the last record of the data file
  const auto size = std::filesystem::file_size("adrdaten.dt");
  // Cutting one record's length off the end removes zorn from the data file while the index still
  // leads to it. The walk therefore writes Adam and Meier and fails on the third read.
  std::filesystem::resize_file("adrdaten.dt", size - sizeof(AddressRecord));
  platform::ScriptedMessageBoxes boxes;
  exportWith([](QWidget* d) {
    tick(d, kBoxNachname);
    press(d, kExportSelfDefined);
    press(d, kExportClose);
  });
  EXPECT_EQ(boxes.texts(), std::vector<std::string>{kExportWriteFailedText});
  EXPECT_EQ(exported(), "Adam\r\nMeier\r\n");
}

TEST_F(ExportDialogTest, EnterDoesNothingHelpOpensItsSectionAndEveryCloseEndsIt) {
  platform::ScriptedHelp help;
  setFieldName(programSettings().block, 8, "ungespeichert");  // changed in memory only
  bool openAfterEnter = false;
  exportWith([&openAfterEnter](QWidget* d) {
    byId<QLineEdit>(d, kExportSteuersatz)->setFocus();
    QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
    // The window may not have the keyboard focus where the tests run; the key then goes to the
    // dialog itself.
    QWidget* focus = QApplication::focusWidget();
    QApplication::sendEvent(focus != nullptr ? focus : d, &enter);
    // A close caused by Enter could still be waiting as a posted message, so the queue is emptied
    // before the dialog's visibility is read.
    platform::processPendingMessages();
    openAfterEnter = d->isVisible();
    press(d, kExportHelp);
    d->close();
  });
  EXPECT_TRUE(openAfterEnter);
  EXPECT_FALSE(std::filesystem::exists("adressen.txt"));
  EXPECT_EQ(fieldName(programSettings().block, 8), "Telefon2");  // the close re-read the file
  ASSERT_EQ(help.calls().size(), 1u);
  EXPECT_EQ(help.calls()[0].context, kExportHelpContext);
  platform::processPendingMessages();
  EXPECT_EQ(QApplication::activeModalWidget(), nullptr);

  // Escape is the second way out; were the dialog to stay open, the click below would not return.
  onNextModal([](QWidget* d) {
    QKeyEvent escape(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
    QApplication::sendEvent(d, &escape);
  });
  click(form::kExport);
  EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
}

// While the records are written and read back the window repaints, the wait cursor and the
// progress show, the control list grows, and a click or a command in the meantime does nothing.
TEST_F(ExportDialogTest, TheWindowStaysAliveAndTakesNoCommandWhileTheExportWorks) {
  btDurability(program().storeHandle, kDurabilityProcessSafe);  // quick stores, no fsync
  for (int i = 0; i < 700; ++i) store({"K", "Name" + std::to_string(1000 + i), "Vorname", "", ""});
  const platform::BusyTimings normal = platform::busyTimings();
  // With both timings at zero the busy signs need no waiting time, so the test does not depend on
  // how long 700 records take.
  platform::setBusyTimings({std::chrono::milliseconds(0), std::chrono::milliseconds(0)});
  struct Seen {
    int paints = 0, waitCursors = 0, progressShown = 0;
    std::vector<int> listed;
    bool stillOpen = false;
  } seen;
  exportWith([&seen](QWidget* d) {
    struct PaintCounter : QObject {
      int* paints;
      explicit PaintCounter(int* p) : paints(p) {}
      // Returning false passes the event on, so counting does not keep a widget from painting.
      bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() == QEvent::Paint) ++*paints;
        return false;
      }
    } counter(&seen.paints);
    d->installEventFilter(&counter);
    // A filter on the dialog does not see events sent to its children, so each child gets the
    // counter too.
    for (QWidget* child : d->findChildren<QWidget*>()) child->installEventFilter(&counter);
    QWidget* close = byId<QWidget>(d, kExportClose);
    // A timer of 0 fires whenever messages are processed. While the export runs inside press
    // below, that happens just when the export itself pumps them, so the code in the timer sees
    // the work half done.
    QTimer watcher;
    QObject::connect(&watcher, &QTimer::timeout, [&] {
      const int listed = combo(d, kExportControlList)->count();
      // A count is noted when it differs from the last one, so the vector shows the steps in which
      // the list grew.
      if (seen.listed.empty() || seen.listed.back() != listed) seen.listed.push_back(listed);
      const QCursor* cursor = QApplication::overrideCursor();
      seen.waitCursors += cursor != nullptr && cursor->shape() == Qt::WaitCursor;
      auto* bar = d->findChild<QWidget*>(platform::kBusyProgressName);
      seen.progressShown += bar != nullptr && bar->isVisible();
      // The user closes the dialog and asks for the other export while this one works.
      venra::test::postClick(close);
      // Were this command accepted, a second export would start inside the first and write to the
      // same file.
      press(d, kExportSelfDefined);
    });
    watcher.start(0);
    press(d, kExportWordProcessor);
    // The watcher has to stop before the final close; otherwise it would go on posting clicks and
    // pressing buttons after the work is over.
    watcher.stop();
    d->removeEventFilter(&counter);
    seen.stillOpen = d->isVisible();
    press(d, kExportClose);
  });
  // The timings are set for the whole process, so the saved ones are put back for the tests that
  // follow.
  platform::setBusyTimings(normal);

  EXPECT_TRUE(seen.stillOpen);
  const std::string file = exported();
  // 700 records and one heading line give 701 line ends.
  EXPECT_EQ(std::count(file.begin(), file.end(), '\n'), 701);  // the header and every record
  EXPECT_EQ(file.substr(0, 10), "Matchcode;");  // the word processor's export, not the other
  EXPECT_GE(seen.listed.size(), 3u) << "the control list grows while it is read back";
  EXPECT_GE(seen.paints, 3);
  EXPECT_GT(seen.waitCursors, 0);
  EXPECT_GT(seen.progressShown, 0);
}

// adressen.csv hands on every name in its own letters; adressen.txt holds the record's
// Windows-1252 rendering, and the dialog says so.
TEST_F(ExportDialogTest, TheSpreadsheetKeepsEveryLetterAndTheLetterFileItsRendering) {
  unitext::AddressText text;
  text.fields[0] = "KUNDE";
  text.fields[1] = "\xc5\x81ukasz";                     // Łukasz
  text.fields[2] = "\xd0\xae\xd0\xbb\xd0\xb8\xd1\x8f";  // Юлия
  AddressRecord record{};
  unitext::renderText(text, record);
  ASSERT_EQ(storeAdd(program().storeHandle, record, text), 1);
  platform::ScriptedOpenFile saveAs(
      [](const platform::OpenFileRequest&) { return std::optional<std::string>("adressen.csv"); });
  std::string notice;
  exportWith([&](QWidget* d) {
    auto* label = d->findChild<QLabel*>("hinweisZeichensatz");
    if (label != nullptr) notice = label->text().toStdString();
    press(d, kExportSpreadsheet);
    press(d, kExportWordProcessor);
    press(d, kExportClose);
  });
  EXPECT_NE(notice.find("Windows-1252"), std::string::npos) << notice;
  EXPECT_NE(readFile("adressen.csv").find("KUNDE;;\xc5\x81ukasz;\xd0\xae\xd0\xbb\xd0\xb8\xd1\x8f;"),
            std::string::npos);
  EXPECT_NE(exported().find("KUNDE;;Lukasz;Yuliya;"), std::string::npos) << exported();
}

TEST_F(ExportDialogTest, TheSpreadsheetExportWritesUtf8WithEveryFieldAndTheFilters) {
  storeAddresses();
  AddressRecord special = recordOf({"KUNDE", "M\xfcller; Sohn", "J\xfcrgen", "01067", ""});
  putFixedText(special.Ort, "K\xf6ln");
  putFixedText(special.freeFields[0], "say \"hi\"");
  ASSERT_EQ(storeAdd(program().storeHandle, special), 1);
  std::vector<std::string> shownLines;
  std::string all, filtered;
  platform::ScriptedOpenFile saveAs(
      [](const platform::OpenFileRequest&) { return std::optional<std::string>("adressen.csv"); });
  exportWith([&](QWidget* d) {
    press(d, kExportSpreadsheet);
    all = readFile("adressen.csv");
    shownLines = controlList(d);
    for (const ExportField& field : kExportFields)  // the dialog's controls stay as they were
      EXPECT_FALSE(byId<QCheckBox>(d, field.box)->isChecked()) << field.box;
    tick(d, kBoxNachname);
    edit(d, kFilterNachname, "m");
    press(d, kExportSpreadsheet);
    filtered = readFile("adressen.csv");
    press(d, kExportClose);
  });
  EXPECT_FALSE(std::filesystem::exists("adressen.txt"));
  const std::string header =
      "Matchcode;Anrede;Nachname;Vorname;Geburtstag;Strasse;Postleitzahl;Ort;Handy;Telefon2;BTX;"
      "Telefax;Beruf;Abteilung;Bankverbindung;Bankleitzahl;Kontonummer\r\n";
  const std::string adam = "A;;Adam;Eva;;;52062;;;;;;;;;;\r\n";
  const std::string meier = "KUNDE;;Meier;Anna;;;10115;;;;;;;;;;\r\n";
  const std::string mueller =
      "KUNDE;;\"M\xc3\xbcller; Sohn\";J\xc3\xbcrgen;;;01067;K\xc3\xb6ln;\"say "
      "\"\"hi\"\"\";;;;;;;;\r\n";
  const std::string zorn = "Z;;zorn;Zoe;;;;;;;;;;;;;\r\n";
  EXPECT_EQ(all, "\xef\xbb\xbf" + header + adam + meier + mueller + zorn);
  EXPECT_EQ(filtered, "\xef\xbb\xbf" + header + meier + mueller);
  ASSERT_EQ(shownLines.size(), 5u);
  EXPECT_EQ(shownLines[3], QString::fromUtf8(mueller.substr(0, mueller.size() - 2)).toStdString());
}

// Every export names its file with the whole path and offers its folder; the spreadsheet's file
// is chosen in a save dialog that proposes adressen.csv in the data folder, and a cancelled
// dialog writes nothing.
TEST_F(ExportDialogTest, ExportsSayWhereTheFileIsAndOfferItsFolder) {
  storeAddresses();
  const std::string folder = std::filesystem::current_path().string();
  std::filesystem::create_directory("Tabellen");
  int saveAnswer = 0;  // 0: cancel, then into the folder "Tabellen"
  platform::ScriptedOpenFile saveAs([&](const platform::OpenFileRequest&) {
    return saveAnswer++ == 0 ? std::nullopt : std::optional<std::string>("Tabellen/liste.csv");
  });
  platform::ScriptedMessageBoxes boxes({platform::kIdYes, platform::kIdNo});
  platform::ScriptedUrlOpener opener;
  exportWith([&](QWidget* d) {
    press(d, kExportWordProcessor);
    press(d, kExportSpreadsheet);
    press(d, kExportSpreadsheet);
    press(d, kExportClose);
  });
  ASSERT_EQ(saveAs.requests().size(), 2u);
  const platform::OpenFileRequest& asked = saveAs.requests()[0];
  EXPECT_EQ(asked.initialName, "adressen.csv");
  EXPECT_TRUE(asked.initialDir.empty());  // the working folder: the data folder
  EXPECT_FALSE(asked.mustExist);
  EXPECT_FALSE(std::filesystem::exists("adressen.csv"));
  EXPECT_TRUE(std::filesystem::exists("Tabellen/liste.csv"));

  ASSERT_EQ(boxes.texts().size(), 2u);
  EXPECT_NE(boxes.texts()[0].find(folder + "/adressen.txt"), std::string::npos) << boxes.texts()[0];
  EXPECT_NE(boxes.texts()[0].find("Windows-1252"), std::string::npos);
  EXPECT_NE(boxes.texts()[1].find(folder + "/Tabellen/liste.csv"), std::string::npos)
      << boxes.texts()[1];
  for (const platform::MessageBoxCall& call : boxes.calls())
    EXPECT_EQ(call.style, platform::kMbYesNo | platform::kMbIconInformation);
  // Yes to the first: its folder goes to the desktop's file manager; No to the second.
  EXPECT_EQ(opener.urls(), (std::vector<std::string>{folder}));
}

}  // namespace
}  // namespace venra::lists::test
