// The import dialog on real database and import files in a fresh directory: the file choice
// and its first line, assigning and removing columns, fixed texts, the run with its question,
// help and close, and the way in from the main form.
#include "import/import_dialog.h"

// clang-format off
// Before any Qt header: the engine's state has a member named like a Qt keyword.
#include "engine/engine_state.h"
// clang-format on

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <QAbstractButton>
#include <QApplication>
#include <QCursor>
#include <QKeyEvent>
#include <QKeySequence>
#include <QLineEdit>
#include <QListWidget>
#include <QTimer>
#include <algorithm>
#include <filesystem>
#include <fstream>

#include "app/tests/form_fixture.h"
#include "import/definieren_dialog.h"
#include "platform/busy_run.h"
#include "platform/help.h"
#include "platform/open_file.h"
#include "testsupport/file_size_limit.h"
#include "testsupport/posted_click.h"
#include "unitext/text_store.h"

namespace venra::import::test {

using app::AddressRecord;
using app::defaultSettings;
using app::fixedText;
using app::isCatalogueRecord;
using app::kDatabaseName;
using app::program;
using app::programSettings;
using app::setFieldName;
using app::storeClose;
using app::storeOpen;
namespace form = app::form;
using app::test::byId;
using app::test::FormTest;
using app::test::onNextModal;
using app::test::Person;
using app::test::press;
using venra::test::postClick;

namespace {

using namespace import_dialog;

constexpr int kMatchcodeButton = kFirstTarget + 0;
constexpr int kNachnameButton = kFirstTarget + 1;
constexpr int kVornameButton = kFirstTarget + 2;
constexpr int kPlzButton = kFirstTarget + 5;
constexpr int kAnredeButton = kFirstTarget + 16;

void writeFile(const std::string& name, const std::string& bytes) {
  std::ofstream(name, std::ios::binary) << bytes;
}

class ImportDialogTest : public FormTest {
 protected:
  void SetUp() override {
    FormTest::SetUp();
    programSettings().block = defaultSettings();
  }
  void TearDown() override {
    if (import_) import_->destroy();
    platform::processPendingMessages();
    import_.reset();
    FormTest::TearDown();
  }

  // The dialog as the form opens it, but modeless, so that the test drives it step by step.
  platform::Dialog& openImport() {
    state_.target = {program().storeHandle, &program().recordBuffer, &programSettings().block};
    import_ = platform::Dialog::createModeless(
        "IMPORT", nullptr,
        [this](platform::Dialog& d, const platform::Message& m) { return IMPORT(d, m, state_); });
    EXPECT_NE(import_, nullptr);
    return *import_;
  }
  void clickImport(int id) {
    press(import_->widget(), id);
    platform::processPendingMessages();
  }
  // Chooses the file through the open-file dialog. The first line is then imported like
  // every other line unless namesInFirstLine keeps the box as the file choice ticked it.
  void choose(const std::string& name, bool namesInFirstLine = false) {
    const std::string path = (dir_.path() / name).string();
    platform::ScriptedOpenFile files(
        [path](const platform::OpenFileRequest&) { return std::optional<std::string>(path); });
    clickImport(kOpen);
    if (!namesInFirstLine) import_->setChecked(kNamesInFirstLine, false);
  }
  void assign(int button, int column) {
    clickImport(button);
    import_->listSetCurrent(kColumnList, column);
    clickImport(kAssign);
  }
  std::string text(int id) { return import_->getText(id, 100); }
  std::vector<std::string> listed() {
    std::vector<std::string> lines;
    for (int i = 0; i < import_->listCount(kColumnList); ++i)
      lines.push_back(import_->listItemText(kColumnList, i));
    return lines;
  }
  std::vector<AddressRecord> addresses() { return storedRecords(); }
  // The dialog on a file of a header line and `persons` names, its first column to Nachname.
  void chooseFileOfPersons(int persons) {
    std::string file = "Name\n";
    for (int i = 0; i < persons; ++i) file += "Person" + std::to_string(i) + "\n";
    writeFile("k.txt", file);
    openImport();
    choose("k.txt");
    assign(kNachnameButton, 0);
  }
  // The records once the database is opened again (after the test closed it its own way).
  int32_t countOpenedAgain() {
    program().storeHandle = storeOpen(kDatabaseName);
    EXPECT_GT(program().storeHandle, 0);
    return program().storeHandle > 0 ? count() : -1;
  }
  // The one message of a run that ended at a line that could not be stored, and the count
  // shown, for `stored` lines there after the run; some lines but not all of them stored.
  static void expectStoppedAt(const platform::ScriptedMessageBoxes& boxes,
                              const std::string& shownCount, int32_t stored, int32_t lines) {
    EXPECT_GT(stored, 0);
    EXPECT_LT(stored, lines);
    expectOneAbortMessage(boxes, stored);
    EXPECT_EQ(shownCount, std::to_string(stored));
  }
  // The one message of a run that ended at a line that could not be stored.
  static void expectOneAbortMessage(const platform::ScriptedMessageBoxes& boxes, int stored) {
    ASSERT_EQ(boxes.calls().size(), 1u) << "one message, not one per line";
    EXPECT_EQ(boxes.calls()[0].text, "Import abgebrochen: Zeile " + std::to_string(stored + 1) +
                                         " konnte nicht gespeichert werden. Importierte Zeilen: " +
                                         std::to_string(stored));
    EXPECT_EQ(boxes.calls()[0].style, platform::kMbOk | platform::kMbIconExclamation);
  }

  ImportState state_;
  std::unique_ptr<platform::Dialog> import_;
};

TEST_F(ImportDialogTest, StartsEmptyWithTheFreeFieldNamesAsTheyAreSet) {
  setFieldName(programSettings().block, 8, "Handy");
  platform::Dialog& d = openImport();
  EXPECT_EQ(text(kFirstLabel + 0), "Matchcode =");
  EXPECT_EQ(text(kFirstFreeLabel), "Telefon1=");
  EXPECT_EQ(text(kFirstFreeLabel + 1), "Handy=");
  EXPECT_EQ(text(kFirstLabel + 16), "Anrede =");
  for (int id = kFirstTarget; id <= kLastTarget; ++id) {
    EXPECT_FALSE(d.isChecked(id)) << id;
    EXPECT_EQ(text(id), "") << id;
  }
  EXPECT_EQ(d.listCount(kColumnList), 0);
  for (int id : {kFileName, kRecordsAdded, kFieldCount}) EXPECT_EQ(text(id), "") << id;
  EXPECT_EQ(d.widget()->windowTitle(), "Import");
}

TEST_F(ImportDialogTest, ChoosingAFileListsItsFirstLineAsColumns) {
  writeFile("kunden.txt", "A;B;;C\r\n1;2;3;4\n");
  openImport();
  platform::ScriptedOpenFile files([this](const platform::OpenFileRequest&) {
    return std::optional<std::string>((dir_.path() / "kunden.txt").string());
  });
  clickImport(kOpen);
  ASSERT_EQ(files.requests().size(), 1u);
  const platform::OpenFileRequest& asked = files.requests()[0];
  EXPECT_EQ(asked.title,
            "Importdatei \xf6"
            "ffnen");
  ASSERT_EQ(asked.filters.size(), 4u);
  EXPECT_EQ(asked.filters[0].name, "Import-Datei (*.txt)");
  EXPECT_EQ(asked.filters[0].pattern, "*.txt");
  EXPECT_EQ(asked.filters[1].pattern, "*.asc");
  EXPECT_EQ(asked.filters[2].pattern, "*.csv");
  EXPECT_EQ(asked.filters[3].name, "Alle Dateien (*.*)");
  EXPECT_EQ(asked.filterIndex, 0);
  EXPECT_EQ(asked.defaultSuffix, "txt");
  EXPECT_TRUE(asked.mustExist);

  EXPECT_EQ(listed(), (std::vector<std::string>{"A", "B", "", "C"}));
  EXPECT_EQ(text(kFieldCount), "4");
  EXPECT_EQ(text(kFileName), "kunden.txt");
}

TEST_F(ImportDialogTest, ANewChoiceOrACancelEmptiesTheDialog) {
  writeFile("a.txt", "Name;Ort\n");
  writeFile("b.txt", "X;Y;Z\n");
  platform::Dialog& d = openImport();
  choose("a.txt");
  assign(kNachnameButton, 0);
  ASSERT_EQ(text(kNachnameButton), "Name");
  choose("b.txt");
  EXPECT_EQ(text(kNachnameButton), "");
  EXPECT_EQ(listed(), (std::vector<std::string>{"X", "Y", "Z"}));
  clickImport(kStart);  // nothing is assigned any more
  EXPECT_EQ(count(), 0);

  {
    platform::ScriptedOpenFile cancelled(
        [](const platform::OpenFileRequest&) { return std::optional<std::string>(); });
    clickImport(kOpen);
  }
  EXPECT_EQ(d.listCount(kColumnList), 0);
  EXPECT_EQ(text(kFileName), "");
  EXPECT_EQ(text(kFieldCount), "");
}

TEST_F(ImportDialogTest, AFileThatCannotBeReadGivesNoColumns) {
  openImport();
  choose("fehlt.txt");  // vanished between the choice and the reading
  EXPECT_EQ(import_->listCount(kColumnList), 0);
  EXPECT_EQ(text(kFieldCount), "");
  EXPECT_EQ(text(kFileName), "fehlt.txt");
}

// A FIFO chosen as the import file (no writer: a plain open would wait for ever), and one put
// in place of the chosen file before the run: nothing waits, nothing is added, the user is told.
TEST_F(ImportDialogTest, AFifoAsTheImportFileIsRefusedWithAMessageAndNoHang) {
  ASSERT_EQ(mkfifo("pipe.txt", 0600), 0);
  openImport();
  platform::ScriptedMessageBoxes boxes;
  choose("pipe.txt");
  EXPECT_EQ(import_->listCount(kColumnList), 0);
  EXPECT_EQ(text(kFieldCount), "");
  EXPECT_EQ(boxes.texts(), std::vector<std::string>{kImportRefusedText});

  writeFile("k.txt", "Name;Vorname\nMeier;Anna\n");
  choose("k.txt");
  assign(kNachnameButton, 0);
  std::filesystem::remove("k.txt");
  ASSERT_EQ(mkfifo("k.txt", 0600), 0);
  clickImport(kStart);
  EXPECT_EQ(count(), 0);
  EXPECT_EQ(boxes.texts(), (std::vector<std::string>{kImportRefusedText, kImportRefusedText}));
}

TEST_F(ImportDialogTest, RadioButtonsAreCheckedOnlyByTheDialogOneAtATime) {
  platform::Dialog& d = openImport();
  clickImport(kPlzButton);
  clickImport(kVornameButton);
  for (int id = kFirstTarget; id <= kLastTarget; ++id)
    EXPECT_EQ(d.isChecked(id), id == kVornameButton) << id;
}

TEST_F(ImportDialogTest, AssigningMovesAColumnAndRemovingFreesTheFirstColumnOfAField) {
  writeFile("k.txt", "Name;Vorname\nMeier;Anna\n");
  openImport();
  choose("k.txt");
  assign(kNachnameButton, 0);
  assign(kVornameButton, 0);  // moved: the Nachname caption stays as a fixed text
  EXPECT_EQ(text(kNachnameButton), "Name");
  EXPECT_EQ(text(kVornameButton), "Name");
  EXPECT_EQ(state_.mapping.columns[0], 2);

  // Nothing happens without a column, or without a field.
  clickImport(kMatchcodeButton);
  import_->listSetCurrent(kColumnList, -1);
  clickImport(kAssign);
  EXPECT_EQ(text(kMatchcodeButton), "");

  assign(kMatchcodeButton, 1);
  assign(kMatchcodeButton, 0);  // two columns on one field
  clickImport(kRemove);
  EXPECT_EQ(text(kMatchcodeButton), "");
  EXPECT_EQ(state_.mapping.columns[0], kNoTarget);  // the first one of the two
  EXPECT_EQ(state_.mapping.columns[1], 0);
}

// Assigned captions neither move the rows under the mouse nor grow the dialog: a long one is
// cut with an ellipsis and shows its whole text as a tooltip; an "&" is shown as it is.
TEST_F(ImportDialogTest, AssigningKeepsEveryRowAndTheDialogAtTheirSize) {
  const std::string longName(40, 'W');
  writeFile("kunden.txt", longName + ";Tel&Fax;Name\n");
  writeFile("andere.txt", "Kurz\n");
  platform::Dialog& d = openImport();
  QWidget* window = d.widget();
  auto rows = [&] {
    std::vector<QRect> rects;
    for (int id = kFirstTarget; id <= kLastTarget; ++id) rects.push_back(d.control(id)->geometry());
    return rects;
  };
  auto stripHeight = [&] {
    return window->findChild<QWidget*>(QStringLiteral("statusStrip"))->height();
  };
  QApplication::processEvents();
  const std::vector<QRect> emptyRows = rows();
  const QSize emptySize = window->size();
  const int emptyStrip = stripHeight();

  choose("kunden.txt");
  for (int target = 0; target < kAddressFieldCount; ++target)
    assign(kFirstTarget + target, target % 3);
  QApplication::processEvents();
  EXPECT_EQ(rows(), emptyRows);
  EXPECT_EQ(window->size(), emptySize);
  auto* matchcode = qobject_cast<QAbstractButton*>(d.control(kMatchcodeButton));
  EXPECT_TRUE(matchcode->text().endsWith(QChar(0x2026)));
  EXPECT_EQ(matchcode->toolTip().toStdString(), longName);
  EXPECT_EQ(text(kMatchcodeButton), longName);
  auto* nachname = qobject_cast<QAbstractButton*>(d.control(kNachnameButton));
  EXPECT_EQ(text(kNachnameButton), "Tel&Fax");
  EXPECT_TRUE(QKeySequence::mnemonic(nachname->text()).isEmpty());
  EXPECT_TRUE(nachname->toolTip().isEmpty());

  choose("andere.txt");
  QApplication::processEvents();
  EXPECT_EQ(rows(), emptyRows);
  EXPECT_EQ(window->size(), emptySize);
  EXPECT_EQ(stripHeight(), emptyStrip);
  EXPECT_TRUE(matchcode->toolTip().isEmpty());
}

TEST_F(ImportDialogTest, RemovingWithoutAChosenFieldChangesNothing) {
  writeFile("k.txt", "Name\n");
  openImport();
  choose("k.txt");
  assign(kNachnameButton, 0);
  import_->setChecked(kNachnameButton, false);
  clickImport(kRemove);
  EXPECT_EQ(text(kNachnameButton), "Name");
  EXPECT_EQ(state_.mapping.columns[0], 1);
}

TEST_F(ImportDialogTest, StartAddsARecordPerLineAndCountsThem) {
  writeFile("k.txt", "Name;Vorname;PLZ\nMeier;Anna;123456789012\nSchulz;Otto;53111\n");
  openImport();
  choose("k.txt");
  assign(kNachnameButton, 0);
  assign(kVornameButton, 1);
  assign(kPlzButton, 2);
  clickImport(kStart);
  EXPECT_EQ(text(kRecordsAdded), "3");
  const std::vector<AddressRecord> all = addresses();  // name-key order
  ASSERT_EQ(all.size(), 3u);
  EXPECT_EQ(fixedText(all[0].Nachname), "Meier");
  EXPECT_EQ(fixedText(all[0].Postleitzahl), "12345678");
  EXPECT_EQ(fixedText(all[0].nameKey), "Meier               Anna                ");
  EXPECT_EQ(fixedText(all[1].Nachname), "Name");  // the first line is a record too
  EXPECT_EQ(fixedText(all[2].Vorname), "Otto");
  EXPECT_FALSE(isCatalogueRecord(all[0]));

  // The same file again adds nothing: every line is there already, and the user is told.
  platform::ScriptedMessageBoxes boxes;
  clickImport(kStart);
  EXPECT_EQ(count(), 3);
  EXPECT_EQ(boxes.texts(),
            std::vector<std::string>{
                "3 Zeilen waren schon im Adressbuch und wurden nicht noch einmal importiert."});
}

TEST_F(ImportDialogTest, AWrongValueCountAsksAndYesEndsTheRun) {
  writeFile("k.txt", "Name;Vorname\nMeier\nSchulz;Otto\n");
  openImport();
  choose("k.txt");
  assign(kNachnameButton, 0);
  platform::ScriptedMessageBoxes answers({platform::kIdYes});
  clickImport(kStart);
  ASSERT_EQ(answers.calls().size(), 1u);
  EXPECT_EQ(answers.calls()[0].text, kFieldCountMismatchText);
  EXPECT_EQ(answers.calls()[0].style, platform::kMbYesNo | platform::kMbIconQuestion);
  EXPECT_EQ(count(), 1);
  EXPECT_EQ(text(kRecordsAdded), "1");
}

TEST_F(ImportDialogTest, AFixedTextFillsEveryRecordAndAColumnStillWins) {
  writeFile("k.txt", "Name;Vorname\nMeier;Anna\n");
  openImport();
  choose("k.txt");
  assign(kNachnameButton, 0);

  clickImport(kAnredeButton);
  onNextModal([](QWidget* d) {
    EXPECT_EQ(d->windowTitle(), "Namen definieren");
    byId<QLineEdit>(d, kDefinitionEdit)->setText(QString(50, QChar('K')));
    press(d, 1);
  });
  clickImport(kDefine);
  EXPECT_EQ(text(kAnredeButton), std::string(39, 'K'));

  // The field with a column shows the column's name; an emptied text keeps the assignment.
  clickImport(kNachnameButton);
  std::string shownText;
  onNextModal([&shownText](QWidget* d) {
    shownText = byId<QLineEdit>(d, kDefinitionEdit)->text().toStdString();
    byId<QLineEdit>(d, kDefinitionEdit)->clear();
    press(d, 1);
  });
  clickImport(kDefine);
  EXPECT_EQ(shownText, "Name");
  EXPECT_EQ(text(kNachnameButton), "");

  clickImport(kStart);
  const std::vector<AddressRecord> all = addresses();
  ASSERT_EQ(all.size(), 2u);
  for (const AddressRecord& r : all) EXPECT_EQ(fixedText(r.Anrede), std::string(39, 'K'));
  EXPECT_EQ(fixedText(all[0].Nachname), "Meier");
}

TEST_F(ImportDialogTest, DefiningWithoutAChosenFieldChangesNothing) {
  openImport();
  std::string shownText = "?";
  onNextModal([&shownText](QWidget* d) {
    shownText = byId<QLineEdit>(d, kDefinitionEdit)->text().toStdString();
    byId<QLineEdit>(d, kDefinitionEdit)->setText("Kunde");
    press(d, 1);
  });
  clickImport(kDefine);
  EXPECT_EQ(shownText, "");
  for (int id = kFirstTarget; id <= kLastTarget; ++id) EXPECT_EQ(text(id), "") << id;
}

TEST_F(ImportDialogTest, TheDefinitionClosesWithoutChangeByBackAndTheCloseBox) {
  openImport();
  clickImport(kMatchcodeButton);
  for (bool closeBox : {false, true}) {
    onNextModal([closeBox](QWidget* d) {
      byId<QLineEdit>(d, kDefinitionEdit)->setText("Kunde");
      if (closeBox) {
        d->close();
      } else {
        press(d, kClose);
      }
    });
    clickImport(kDefine);
    EXPECT_EQ(text(kMatchcodeButton), "") << closeBox;
  }
}

// Power-safe all through: a sync at each repaint, not at each line (the first run also makes the
// files written before it durable).
TEST_F(ImportDialogTest, TheRunSyncsAtEachRepaintNotAtEachLine) {
  int run = 0;  // each run brings new names: lines already there are not added again
  auto syncsOfARun = [this, &run](int lines) {
    std::string file = "Name" + std::to_string(++run) + "\n";
    for (int i = 0; i < lines; ++i)
      file += "Person" + std::to_string(run) + "_" + std::to_string(i) + "\n";
    writeFile("k.txt", file);
    openImport();
    choose("k.txt");
    assign(kNachnameButton, 0);
    const int64_t before = engine::engine().seam.syncs;
    clickImport(kStart);
    const int64_t syncs = engine::engine().seam.syncs - before;
    import_->destroy();
    platform::processPendingMessages();
    return syncs;
  };
  syncsOfARun(2);
  const int64_t few = syncsOfARun(2);
  const int64_t many = syncsOfARun(40);
  EXPECT_GT(few, 0);
  EXPECT_EQ(many, few);
  EXPECT_EQ(count(), 3 + 3 + 41);
}

TEST_F(ImportDialogTest, ALineThatCannotBeStoredEndsTheRunWithOneMessage) {
  chooseFileOfPersons(50);
  platform::ScriptedMessageBoxes boxes;
  const platform::BusyTimings normal = platform::busyTimings();
  platform::setBusyTimings({std::chrono::milliseconds(0), normal.progressAfter});  // commit often
  // The disk takes some lines' changes, then none: every later write fails.
  engine::engine().seam.freezeAfter = engine::engine().seam.changes + 200;
  clickImport(kStart);
  platform::setBusyTimings(normal);
  const std::string added = text(kRecordsAdded);
  // The database as a process stopped at that moment leaves it, opened again with room.
  btClose(program().storeHandle);
  engine::engine().seam.freezeAfter = -1;
  const int32_t stored = countOpenedAgain();
  expectStoppedAt(boxes, added, stored, 51);
  const std::vector<AddressRecord> all = addresses();
  // Those stored are the first lines of the file.
  std::vector<std::string> names, expected = {"Name"};
  for (const AddressRecord& r : all) names.push_back(std::string(fixedText(r.Nachname)));
  for (int32_t i = 0; i + 1 < stored; ++i) expected.push_back("Person" + std::to_string(i));
  std::sort(names.begin(), names.end());
  std::sort(expected.begin(), expected.end());
  EXPECT_EQ(names, expected);
}

// The same on a real limit: the data file may not grow much past what it holds.
TEST_F(ImportDialogTest, AFileSizeLimitEndsTheRunWithOneMessage) {
  chooseFileOfPersons(3000);
  platform::ScriptedMessageBoxes boxes;
  const platform::BusyTimings normal = platform::busyTimings();
  platform::setBusyTimings({std::chrono::milliseconds(0), normal.progressAfter});
  {
    venra::test::FileSizeLimit limit(std::filesystem::file_size("adrdaten.dt") + 200 * 1024);
    clickImport(kStart);
  }
  platform::setBusyTimings(normal);
  const std::string added = text(kRecordsAdded);
  // Opened again, the database holds the lines the message counts.
  storeClose(program().storeHandle);
  expectStoppedAt(boxes, added, countOpenedAgain(), 3001);
}

// Counts the paint events of a widget.
struct PaintCounter : QObject {
  int paints = 0;
  bool eventFilter(QObject*, QEvent* event) override {
    if (event->type() == QEvent::Paint) ++paints;
    return false;
  }
};

// While the lines are added the window repaints with the count moving, the wait cursor shows,
// the progress shows, and nothing the user does in the meantime acts.
TEST_F(ImportDialogTest, TheWindowStaysAliveAndTakesNoCommandWhileTheRunWorks) {
  const platform::BusyTimings normal = platform::busyTimings();
  platform::setBusyTimings({std::chrono::milliseconds(0), std::chrono::milliseconds(0)});
  chooseFileOfPersons(300);
  platform::Dialog& d = *import_;
  QWidget* birthday = d.control(kFirstTarget + 3);
  QWidget* open = d.control(kOpen);
  PaintCounter painted;
  d.control(kRecordsAdded)->installEventFilter(&painted);

  std::vector<std::string> seen;
  int paintsSeen = 0, waitCursors = 0, progressShown = 0;
  QTimer watcher;
  QObject::connect(&watcher, &QTimer::timeout, [&] {
    const std::string now = text(kRecordsAdded);
    if (seen.empty() || seen.back() != now) seen.push_back(now);
    paintsSeen = painted.paints;
    const QCursor* cursor = QApplication::overrideCursor();
    waitCursors += cursor != nullptr && cursor->shape() == Qt::WaitCursor;
    auto* bar = d.widget()->findChild<QWidget*>(platform::kBusyProgressName);
    progressShown += bar != nullptr && bar->isVisible();
    if (seen.size() == 3) {  // the user clicks and types while the run works
      postClick(birthday);
      postClick(open);
      press(d.widget(), kFirstTarget + 4);
      QCoreApplication::postEvent(d.control(kFirstTarget + 5),
                                  new QKeyEvent(QEvent::KeyPress, Qt::Key_Space, Qt::NoModifier));
    }
  });
  watcher.start(0);
  {
    platform::ScriptedOpenFile files(
        [](const platform::OpenFileRequest&) { return std::optional<std::string>(); });
    clickImport(kStart);
    watcher.stop();
    platform::processPendingMessages();
    EXPECT_TRUE(files.requests().empty());
  }
  platform::setBusyTimings(normal);

  EXPECT_EQ(count(), 301);
  EXPECT_EQ(text(kRecordsAdded), "301");
  ASSERT_GE(seen.size(), 4u) << "the count moves while the run works";
  EXPECT_GT(std::stoi(seen[1]), 0);
  EXPECT_LT(std::stoi(seen[seen.size() - 2]), 301);
  EXPECT_GE(paintsSeen, 3);
  EXPECT_GT(waitCursors, 0);
  EXPECT_GT(progressShown, 0);
  EXPECT_EQ(d.widget()->findChild<QWidget*>(platform::kBusyProgressName), nullptr);
  for (int target : {3, 4, 5}) EXPECT_FALSE(d.isChecked(kFirstTarget + target)) << target;
  EXPECT_TRUE(d.isChecked(kNachnameButton));

  postClick(birthday);  // after the run, the same click acts
  platform::processPendingMessages();
  EXPECT_TRUE(d.isChecked(kFirstTarget + 3));
}

TEST_F(ImportDialogTest, HelpOpensItsSectionAndTheCloseBoxEndsTheDialog) {
  platform::ScriptedHelp help;
  int result = 0;
  onNextModal([](QWidget* d) {
    press(d, kHelp);
    for (Qt::Key key : {Qt::Key_Return, Qt::Key_Escape}) {  // Enter and Escape do nothing
      QKeyEvent event(QEvent::KeyPress, key, Qt::NoModifier);
      QApplication::sendEvent(d->findChild<QWidget*>("IMPORT"), &event);
    }
    EXPECT_TRUE(d->isVisible());
    d->close();
  });
  result = runImportDialog(
      nullptr, {program().storeHandle, &program().recordBuffer, &programSettings().block});
  EXPECT_EQ(result, 1);
  ASSERT_EQ(help.calls().size(), 1u);
  EXPECT_EQ(help.calls()[0].command, platform::kHelpContext);
  EXPECT_EQ(help.calls()[0].context, kHelpSection);
}

TEST_F(ImportDialogTest, TheFormsImportCommandOpensTheDialog) {
  writeFile("k.txt", "Name;Vorname\nMeier;Anna\n");
  open();
  form().storeDialogs.importDialog = openImportDialog;  // as the program's main hands it
  std::string title;
  onNextModal([&title, this](QWidget* d) {
    title = d->windowTitle().toStdString();
    platform::ScriptedOpenFile files([this](const platform::OpenFileRequest&) {
      return std::optional<std::string>((dir_.path() / "k.txt").string());
    });
    press(d, kOpen);
    press(d, kNachnameButton);
    byId<QListWidget>(d, kColumnList)->setCurrentRow(0);
    press(d, kAssign);
    press(d, kStart);
    press(d, kClose);
  });
  click(form::kImport);
  EXPECT_EQ(title, "Import");
  EXPECT_EQ(count(), 1);  // "Name;Vorname" names the columns: it is no address
}

// ---- Spreadsheet files: character set, separator, quotes, the first line as column names ----

TEST_F(ImportDialogTest, AUtf8SpreadsheetFileWithQuotesAndColumnNamesImportsCleanly) {
  writeFile("tabelle.csv",
            "\xef\xbb\xbfName;Vorname;Ort\r\nM\xc3\xbcller;J\xc3\xbcrgen;\"Schmitz; Sohn\"\r\n"
            "\"Gro\xc3\x9f\";\"Eva \"\"E.\"\"\";\"K\xc3\xb6ln\r\nPorz\"\r\n");
  platform::Dialog& d = openImport();
  choose("tabelle.csv", true);
  EXPECT_EQ(listed(), (std::vector<std::string>{"Name", "Vorname", "Ort"}));
  EXPECT_EQ(text(kCharsetShown), "UTF-8");
  EXPECT_EQ(text(kSeparatorShown), "Semikolon");
  EXPECT_TRUE(d.isChecked(kNamesInFirstLine));
  assign(kNachnameButton, 0);
  assign(kVornameButton, 1);
  assign(kFirstTarget + 6, 2);
  platform::ScriptedMessageBoxes boxes;
  clickImport(kStart);
  EXPECT_TRUE(boxes.calls().empty());
  EXPECT_EQ(text(kRecordsAdded), "2");
  const std::vector<AddressRecord> all = addresses();
  ASSERT_EQ(all.size(), 2u);
  EXPECT_EQ(fixedText(all[0].Nachname), "Gro\xdf");
  EXPECT_EQ(fixedText(all[0].Vorname), "Eva \"E.\"");
  EXPECT_EQ(fixedText(all[0].Ort), "K\xf6ln Porz");  // a field holds one line
  EXPECT_EQ(fixedText(all[1].Nachname), "M\xfcller");
  EXPECT_EQ(fixedText(all[1].Ort), "Schmitz; Sohn");
}

TEST_F(ImportDialogTest, TheCharacterSetAndTheSeparatorCanBeChosen) {
  writeFile("t.txt", "Ort,PLZ\tName\nK\xc3\xb6ln,5\tx\n");
  platform::Dialog& d = openImport();
  choose("t.txt", true);
  EXPECT_EQ(text(kCharsetShown), "UTF-8");
  EXPECT_EQ(text(kSeparatorShown), "Tabulator");  // a tie of tab and ",": tab before ","
  EXPECT_EQ(listed(), (std::vector<std::string>{"Ort,PLZ", "Name"}));
  EXPECT_EQ(text(kFieldCount), "2");
  d.listSetCurrent(kSeparatorChoice, 1);
  d.postCommand(kSeparatorChoice, platform::notify::kSelChange);
  platform::processPendingMessages();
  EXPECT_EQ(text(kSeparatorShown), "Semikolon");
  EXPECT_EQ(listed(), (std::vector<std::string>{"Ort,PLZ\tName"}));
  d.listSetCurrent(kSeparatorChoice, 3);
  d.postCommand(kSeparatorChoice, platform::notify::kSelChange);
  d.listSetCurrent(kCharsetChoice, 2);
  d.postCommand(kCharsetChoice, platform::notify::kSelChange);
  platform::processPendingMessages();
  EXPECT_EQ(text(kCharsetShown), "Windows-1252");
  EXPECT_EQ(listed(), (std::vector<std::string>{"Ort", "PLZ\tName"}));
  assign(kNachnameButton, 0);
  clickImport(kStart);
  ASSERT_EQ(count(), 1);
  EXPECT_EQ(fixedText(addresses()[0].Nachname), "K\xc3\xb6ln");  // as the user chose
}

TEST_F(ImportDialogTest, CharactersOutsideWindows1252AreKeptBesideTheirRendering) {
  writeFile("t.txt",
            "Meier;Anna\n\xc5\x81ukasz;Ewa\n\xc5\x9e"
            "ahin;\xf0\x9f\x98\x80\n");
  platform::Dialog& d = openImport();
  choose("t.txt", true);
  EXPECT_FALSE(d.isChecked(kNamesInFirstLine));  // names, and no line with digits
  assign(kNachnameButton, 0);
  assign(kVornameButton, 1);
  platform::ScriptedMessageBoxes boxes;
  clickImport(kStart);
  EXPECT_EQ(text(kCharsetShown), "UTF-8");
  EXPECT_EQ(count(), 3);
  EXPECT_TRUE(boxes.calls().empty());  // nothing was lost, so nothing is reported
  // The records hold the rendering the indices sort by; the text store every letter.
  const int16_t h = program().storeHandle;
  btSelect(h, app::kNameKeyIndex);
  std::vector<std::pair<std::string, std::string>> shown;  // rendering, text
  AddressRecord r{};
  for (int16_t at = btStart(h, &r); at == 1 && shown.size() < 3; at = btNext(h, &r)) {
    const unitext::AddressText t = unitext::currentRecordText(h, r);
    shown.emplace_back(std::string(fixedText(r.Nachname)) + "/" + std::string(fixedText(r.Vorname)),
                       t.fields[1] + "/" + t.fields[2]);
  }
  EXPECT_EQ(shown,
            (std::vector<std::pair<std::string, std::string>>{{"Lukasz/Ewa", "\xc5\x81ukasz/Ewa"},
                                                              {"Meier/Anna", "Meier/Anna"},
                                                              {"Sahin/\xbf",
                                                               "\xc5\x9e"
                                                               "ahin/\xf0\x9f\x98\x80"}}));
}

}  // namespace
}  // namespace venra::import::test

namespace venra::import::test {
namespace {

// What a user expects of one export: fields by number (the default field names: 7 Telefon1,
// 8 Telefon2, 10 Telefax, 11 Beruf, 12 Abteilung) and lines the note holds.
struct ExportCase {
  const char* file;
  std::vector<std::pair<int, std::string>> fields;
  std::vector<std::string> noteLines;
};

const std::vector<std::pair<int, std::string>> kJuergen = {{1, "M\xfcller"},
                                                           {2, "J\xfcrgen"},
                                                           {3, "15.03.1980"},
                                                           {4, "Hauptstr. 1"},
                                                           {5, "10115"},
                                                           {6, "Berlin"},
                                                           {11,
                                                            "B\xe4"
                                                            "cker"},
                                                           {12,
                                                            "B\xe4"
                                                            "ckerei Schmidt GmbH"}};
constexpr const char* kJuergenNote = "Kennt Anna vom Chor und ruft nie nach acht Uhr an";
constexpr const char* kJuergenMail = "E-Mail: juergen@example.org";
constexpr const char* kJuergenWeb = "Homepage: https://example.org/jm";

std::vector<std::pair<int, std::string>> juergenWith(
    std::vector<std::pair<int, std::string>> more) {
  std::vector<std::pair<int, std::string>> fields = kJuergen;
  fields.insert(fields.end(), more.begin(), more.end());
  return fields;
}

TEST_F(ImportDialogTest, KnownExportsImportWithStartAsTheOnlyClick) {
  const std::vector<ExportCase> cases = {
      // Google names each phone's type in the column before it.
      {"google_new.csv",
       juergenWith({{0, "Chor"}, {16, "Dr."}, {7, "030 123456"}, {8, ""}}),
       {kJuergenNote, kJuergenMail, "Handy: +49 171 1234567", kJuergenWeb}},
      {"google_old.csv",
       juergenWith({{0, "Chor"}, {16, "Dr."}, {7, ""}}),
       {kJuergenNote, kJuergenMail, "Handy: +49 171 1234567", kJuergenWeb}},
      {"outlook_en.csv",
       juergenWith(
           {{0, "Chor"}, {16, "Dr."}, {7, "030 123456"}, {8, "0331 123"}, {10, "0331 999"}}),
       {"Business Street: Marktplatz 3", "Handy: +49 171 1234567", kJuergenMail, kJuergenNote,
        kJuergenWeb}},
      {"outlook_de.csv",
       juergenWith(
           {{0, "Chor"}, {16, "Dr."}, {7, "030 123456"}, {8, "0331 123"}, {10, "0331 999"}}),
       {"Stra\xdf"
        "e gesch\xe4"
        "ftlich: Marktplatz 3",
        "Handy: +49 171 1234567", kJuergenMail, kJuergenNote, kJuergenWeb}},
      {"thunderbird_en.csv",
       juergenWith({{7, "030 123456"}, {8, "0331 123"}, {10, "0331 999"}}),
       {kJuergenMail, "Handy: +49 171 1234567", "Work Address: Marktplatz 3", kJuergenWeb,
        kJuergenNote}},
      {"thunderbird_de.csv",
       juergenWith({{7, "030 123456"}, {8, "0331 123"}, {10, "0331 999"}}),
       {kJuergenMail, "Handy: +49 171 1234567", "Dienstlich: Adresse: Marktplatz 3", kJuergenWeb,
        kJuergenNote}},
  };
  for (const ExportCase& c : cases) {
    SCOPED_TRACE(c.file);
    std::filesystem::copy_file(std::filesystem::path(VENRA_IMPORT_EXPORTS) / c.file,
                               dir_.path() / c.file,
                               std::filesystem::copy_options::overwrite_existing);
    platform::Dialog& d = openImport();
    choose(c.file, true);
    EXPECT_TRUE(d.isChecked(kNamesInFirstLine));
    EXPECT_EQ(text(kNachnameButton), c.file[0] == 'o' && c.file[8] == 'd'    ? "Nachname"
                                     : c.file[0] == 't' && c.file[12] == 'd' ? "Nachname"
                                     : c.file[0] == 'g' && c.file[7] == 'o'  ? "Family Name"
                                                                             : "Last Name");
    platform::ScriptedMessageBoxes boxes;
    clickImport(kStart);
    std::vector<AddressRecord> all = addresses();
    const auto juergen = std::find_if(all.begin(), all.end(), [](const AddressRecord& r) {
      return fixedText(r.Vorname) == std::string("J\xfcrgen");
    });
    ASSERT_NE(juergen, all.end());
    for (const auto& [n, value] : c.fields)
      EXPECT_EQ(std::string(app::fieldText(*juergen, n)), value) << "field " << n;
    const std::string note(fixedText(juergen->Notiz));
    for (const std::string& line : c.noteLines)
      EXPECT_NE(note.find(line), std::string::npos) << line << " in:\n" << note;
    // A second import adds nothing.
    const int before = count();
    clickImport(kStart);
    EXPECT_EQ(count(), before);
    all = addresses();
    // The next file begins with an empty address book.
    for (const AddressRecord& r : all) {
      AddressRecord probe = r;
      ASSERT_EQ(btRead(program().storeHandle, &probe), 1);
      ASSERT_EQ(btDelete(program().storeHandle), 1);
    }
    import_->destroy();
    platform::processPendingMessages();
    import_.reset();
  }
}

TEST_F(ImportDialogTest, BirthdaysWithoutAYearOrEmptyAsOutlookWritesThem) {
  for (const char* file : {"google_new.csv", "outlook_de.csv"}) {
    std::filesystem::copy_file(std::filesystem::path(VENRA_IMPORT_EXPORTS) / file,
                               dir_.path() / file,
                               std::filesystem::copy_options::overwrite_existing);
  }
  openImport();
  choose("google_new.csv", true);
  platform::ScriptedMessageBoxes boxes;
  clickImport(kStart);
  choose("outlook_de.csv", true);
  clickImport(kStart);
  std::vector<std::string> evas;
  for (const AddressRecord& r : addresses())
    if (fixedText(r.Vorname) == std::string("Eva")) evas.emplace_back(fixedText(r.Geburtstag));
  std::sort(evas.begin(), evas.end());
  EXPECT_EQ(evas, (std::vector<std::string>{"", "20.07."}));
}

}  // namespace
}  // namespace venra::import::test

namespace venra::import::test {
namespace {

TEST_F(ImportDialogTest, EmptyFreeFieldsCanBeNamedForEmailMobileAndWebsiteOnce) {
  for (bool yes : {true, false}) {
    SCOPED_TRACE(yes);
    programSettings().block = defaultSettings();
    std::filesystem::remove(app::ownSettingsPathFor(programSettings().path, "import"));
    std::filesystem::copy_file(std::filesystem::path(VENRA_IMPORT_EXPORTS) / "outlook_en.csv",
                               dir_.path() / "o.csv",
                               std::filesystem::copy_options::overwrite_existing);
    platform::Dialog& d = openImport();
    state_.target.program = &programSettings();
    choose("o.csv", true);
    platform::ScriptedMessageBoxes boxes(
        {yes ? platform::kIdYes : platform::kIdNo, platform::kIdOk});
    clickImport(kStart);
    ASSERT_GE(boxes.texts().size(), 1u);
    EXPECT_NE(boxes.texts()[0].find("BTX \x84"
                                    "E-Mail\x93, Kontonummer \x84"
                                    "Handy\x93, "
                                    "Bankleitzahl \x84"
                                    "Homepage\x93"),
              std::string::npos)
        << boxes.texts()[0];
    const std::vector<AddressRecord> all = addresses();
    ASSERT_EQ(all.size(), 1u);
    if (yes) {
      EXPECT_EQ(app::fieldName(programSettings().block, 9), "E-Mail");
      EXPECT_EQ(d.getText(kFirstLabel + 9, 40), "E-Mail=");
      EXPECT_EQ(std::string(app::fieldText(all[0], 9)), "juergen@example.org");
      EXPECT_EQ(std::string(app::fieldText(all[0], 15)), "+49 171 1234567");
      EXPECT_EQ(std::string(app::fieldText(all[0], 14)), "https://example.org/jm");
    } else {
      EXPECT_EQ(app::fieldName(programSettings().block, 9), "BTX");
      EXPECT_NE(std::string(fixedText(all[0].Notiz)).find("E-Mail: juergen@example.org"),
                std::string::npos);
    }
    // Not asked again: the fields have their names now, or the No is remembered.
    platform::ScriptedMessageBoxes again({platform::kIdOk});
    clickImport(kStart);
    for (const std::string& text : again.texts())
      EXPECT_EQ(text.find("umbenannt"), std::string::npos) << text;
    AddressRecord probe = all[0];
    ASSERT_EQ(btRead(program().storeHandle, &probe), 1);
    ASSERT_EQ(btDelete(program().storeHandle), 1);
    import_->destroy();
    platform::processPendingMessages();
    import_.reset();
  }
}

}  // namespace
}  // namespace venra::import::test

namespace venra::import::test {
namespace {

TEST_F(ImportDialogTest, CancelStopsTheRunAndKeepsWhatWasStored) {
  chooseFileOfPersons(3000);
  platform::ScriptedMessageBoxes boxes;
  const platform::BusyTimings normal = platform::busyTimings();
  platform::setBusyTimings({std::chrono::milliseconds(0), std::chrono::milliseconds(0)});
  // The user clicks "Abbrechen" as soon as it shows.
  QTimer watch;
  bool clicked = false;
  QObject::connect(&watch, &QTimer::timeout, [&] {
    auto* cancel = import_->widget()->findChild<QAbstractButton*>(platform::kBusyCancelName);
    if (cancel == nullptr || clicked) return;
    clicked = true;
    postClick(cancel);
  });
  watch.start(0);
  clickImport(kStart);
  watch.stop();
  platform::setBusyTimings(normal);
  ASSERT_TRUE(clicked);
  const int32_t stored = count();
  EXPECT_GT(stored, 0);
  EXPECT_LT(stored, 3001);
  ASSERT_EQ(boxes.texts().size(), 1u);
  EXPECT_EQ(boxes.texts()[0], "Import abgebrochen. Importierte Zeilen: " + std::to_string(stored));
  EXPECT_EQ(text(kRecordsAdded), std::to_string(stored));
}

}  // namespace
}  // namespace venra::import::test
