// The main form as it opens: labels, lists, input limits and menu check marks from the settings
// block, the engine's index, and the Info command.
#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QCursor>
#include <QLabel>
#include <QLineEdit>
#include <QTimer>
#include <cstring>
#include <filesystem>
#include <fstream>

#include "app/info_dialog.h"
#include "app/settings_block.h"
#include "app/tests/form_fixture.h"
#include "platform/busy_run.h"

namespace venra::app::test {
namespace {

constexpr int kIndexItems[] = {700, 701, 702};
constexpr int kPictureItems[] = {770, 771, 772};

class MainFormInit : public FormTest {
 protected:
  void writeSettingsFile(uint32_t displayOptions, uint32_t clipboardFields) {
    SettingsBlock block = defaultSettings();
    block.displayOptions = displayOptions;
    block.clipboardFields = clipboardFields;
    setFieldName(block, 7, "Handy");
    const auto bytes = encodeSettings(block);
    std::ofstream out(programSettings().path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), bytes.size());
  }
  QStringList listItems(int id) {
    QStringList items;
    auto* combo = qobject_cast<QComboBox*>(objectById(window(), id));
    for (int i = 0; combo != nullptr && i < combo->count(); ++i) items << combo->itemText(i);
    return items;
  }
  bool checked(int id) { return dialog().isChecked(id); }
  std::string label(int id) { return dialog().getText(id, 40); }
  // The name of the first record in the engine's current index order.
  std::string firstInEngineOrder() {
    AddressRecord r{};
    return storeFirst(program().storeHandle, r) == 1 ? std::string(r.Nachname) : "";
  }
};

TEST_F(MainFormInit, DefaultSettingsGiveNachnameAndPictureAlwaysWithTheDefaultLabels) {
  store({"KUNDE", "Zorn", "", "99999", ""});
  store({"LIEFERANT", "Abel", "", "11111", ""});
  open();

  EXPECT_TRUE(checked(700));
  EXPECT_TRUE(checked(770));
  for (int id : {701, 702, 771, 772}) EXPECT_FALSE(checked(id)) << id;
  EXPECT_TRUE(dialog().isEnabled(248));
  EXPECT_EQ(form().currentIndex, 0);
  EXPECT_EQ(form().currentTab, 827);
  EXPECT_EQ(firstInEngineOrder(), "Abel");

  const std::pair<int, const char*> labels[] = {
      {99, "Matchcode"}, {100, "Nachname"},           {101, "Vorname"},  {102, "Geburtstag"},
      {104, "Strasse"},  {105, "Postleitzahl / Ort"}, {106, "Telefon1"}, {114, "Kontonummer"}};
  for (auto [id, text] : labels) EXPECT_EQ(label(id), text) << id;

  EXPECT_EQ(listItems(216), (QStringList{"Herrn", "Frau", "Firma", "An", "z.Hd."}));
  EXPECT_TRUE(dialog().getText(199, 40).empty());
  EXPECT_TRUE(dialog().getText(216, 40).empty());

  const std::pair<int, int> limits[] = {{200, 40}, {201, 40}, {202, 11}, {204, 40},
                                        {205, 9},  {206, 40}, {207, 40}, {215, 40}};
  for (auto [id, limit] : limits) {
    EXPECT_EQ(qobject_cast<QLineEdit*>(objectById(window(), id))->maxLength(), limit) << id;
  }

  // The record buffer starts empty, and the working option words come from the block.
  const AddressRecord empty{};
  EXPECT_EQ(std::memcmp(&program().recordBuffer, &empty, sizeof(AddressRecord)), 0);
  EXPECT_EQ(programSettings().displayOptionsInUse, kDefaultDisplayOptions);
  EXPECT_EQ(programSettings().clipboardFieldsInUse, kDefaultClipboardFields);
  EXPECT_EQ(std::filesystem::file_size(programSettings().path), kSettingsBlockSize);
  EXPECT_TRUE(unattended_.calls().empty());
}

TEST_F(MainFormInit, StoredChoicesSetTheCheckMarksTheEngineIndexAndTheRenamedLabel) {
  store({"ZZZ", "Abel", "", "11111", ""});
  store({"AAA", "Zorn", "", "99999", ""});
  writeSettingsFile(kShowIndex2 | kShowPictureNever, kCopyMatchcode | kCopyAnrede);
  open();

  EXPECT_TRUE(checked(702));
  EXPECT_TRUE(checked(772));
  for (int id : {700, 701, 770, 771}) EXPECT_FALSE(checked(id)) << id;
  EXPECT_FALSE(dialog().isEnabled(248));
  EXPECT_EQ(form().currentIndex, 2);
  EXPECT_EQ(firstInEngineOrder(), "Zorn");  // matchcode AAA first
  EXPECT_EQ(label(106), "Handy");
  EXPECT_EQ(programSettings().clipboardFieldsInUse, kCopyMatchcode | kCopyAnrede);
}

TEST_F(MainFormInit, UnreadableSettingsLeaveLabelsEmptyAndNoCheckMark) {
  std::filesystem::create_directory(programSettings().path);  // cannot be opened as a file
  store({"KUNDE", "Abel", "", "", ""});
  open();
  for (int id : kIndexItems) EXPECT_FALSE(checked(id)) << id;
  for (int id : kPictureItems) EXPECT_FALSE(checked(id)) << id;
  EXPECT_EQ(form().currentIndex, -1);
  EXPECT_TRUE(label(100).empty());
  EXPECT_TRUE(label(106).empty());
  EXPECT_EQ(programSettings().displayOptionsInUse, 0u);
  EXPECT_TRUE(unattended_.calls().empty());
}

// The matchcode list holds every catalogue record's matchcode, sorted, whatever index the form
// moves by and wherever the catalogue records lie in the database.
TEST_F(MainFormInit, MatchcodeListHoldsEveryCatalogueMatchcodeSorted) {
  struct Case {
    const char* name;
    uint32_t options;
  };
  const Case cases[] = {{"name key", kShowIndex0 | kShowPictureAlways},
                        {"postal code", kShowIndex1 | kShowPictureAlways},
                        {"matchcode", kShowIndex2 | kShowPictureAlways}};
  storeCatalogue("ZULIEFERER");
  store({"ZULIEFERER", "0815 GmbH", "", "", ""});  // a name that sorts before "?"
  storeCatalogue("KUNDE");
  store({"", "Ohne", "", "", ""});  // no matchcode, no postal code: sorts with the catalogue
  storeCatalogue("ALT");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    writeSettingsFile(c.options, kDefaultClipboardFields);
    open();
    EXPECT_EQ(listItems(199), (QStringList{"ALT", "KUNDE", "ZULIEFERER"}));
    EXPECT_TRUE(unattended_.calls().empty());
    form_->dialog->destroy();
    platform::processPendingMessages();
  }
}

// The list takes the matchcodes in its own order, letters without their case, whatever order
// the walk brings them in; a walk that lasts shows the form with the wait cursor meanwhile.
TEST_F(MainFormInit, ALongMatchcodeWalkShowsTheFormAndListsInTheListsOrder) {
  for (const char* matchcode : {"beta", "ALT", "Kunde", "alpha", "kunde", "Zulieferer", "zeh"})
    storeCatalogue(matchcode);
  const platform::BusyTimings normal = platform::busyTimings();
  platform::setBusyTimings({std::chrono::milliseconds(0), std::chrono::milliseconds(0)});
  bool shownDuringWalk = false, waitCursor = false;
  QTimer watcher;
  QObject::connect(&watcher, &QTimer::timeout, [&] {
    for (QWidget* top : QApplication::topLevelWidgets()) {
      auto* matchcodes = top->findChild<QComboBox*>("matchcode199");
      // Shown while the list is still empty: during the walk, not after it.
      if (top->isVisible() && matchcodes != nullptr && matchcodes->count() == 0)
        shownDuringWalk = true;
    }
    const QCursor* cursor = QApplication::overrideCursor();
    waitCursor = waitCursor || (cursor != nullptr && cursor->shape() == Qt::WaitCursor);
  });
  watcher.start(0);
  open();
  watcher.stop();
  platform::setBusyTimings(normal);
  EXPECT_TRUE(shownDuringWalk);
  EXPECT_TRUE(waitCursor);
  EXPECT_EQ(listItems(199),
            (QStringList{"alpha", "ALT", "beta", "Kunde", "kunde", "zeh", "Zulieferer"}));
}

TEST_F(MainFormInit, CatalogueRecordsAtTheEndOfTheIndexEndTheWalkWithoutAMessage) {
  store({"B", "0815 GmbH", "", "", ""});
  storeCatalogue("B");
  storeCatalogue("A");
  open();
  EXPECT_EQ(listItems(199), (QStringList{"A", "B"}));
  EXPECT_TRUE(unattended_.calls().empty());
}

// The cursor status is the engine's one word: a walk of another database to its end just before
// (the wastebasket's at start-up) must not end the list after its first matchcode.
TEST_F(MainFormInit, AWalkThatEndedBeforeTheFormOpensLeavesTheMatchcodeListWhole) {
  storeCatalogue("A");
  storeCatalogue("B");
  store({"A", "Abel", "", "", ""});
  AddressRecord r{};
  const int16_t h = program().storeHandle;
  ASSERT_EQ(btStart(h, &r), 1);
  while (btNext(h, &r) == 1 && btStatus() != kStatusPastEnd) {
  }
  ASSERT_EQ(btStatus(), kStatusPastEnd);
  open();
  EXPECT_EQ(listItems(199), (QStringList{"A", "B"}));
  EXPECT_TRUE(unattended_.calls().empty());
}

TEST_F(MainFormInit, InfoCommandShowsTheInfoDialogWhichOkAndTheCloseBoxEnd) {
  open();
  for (bool byCloseBox : {false, true}) {
    SCOPED_TRACE(byCloseBox ? "close box" : "OK");
    QString product, version;
    bool ended = false;
    onNextModal([&](QWidget* info) {
      product = qobject_cast<QLabel*>(objectById(info, kInfoProductId))->text();
      version = qobject_cast<QLabel*>(objectById(info, kInfoVersionId))->text();
      if (byCloseBox) {
        info->close();
      } else {
        press(info, 1);
      }
    });
    QTimer::singleShot(3000, [&] {
      if (!ended && QApplication::activeModalWidget() != nullptr) {
        press(QApplication::activeModalWidget(), 1);  // so a failure does not hang the test
      }
    });
    click(101);
    ended = true;
    EXPECT_EQ(product, kInfoProductText);
    EXPECT_EQ(version, kInfoVersionText);
    EXPECT_TRUE(form().dialog->alive());
  }
}

}  // namespace
}  // namespace venra::app::test
