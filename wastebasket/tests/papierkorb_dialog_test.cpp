// The form's delete into the wastebasket and the window "Papierkorb" on the real form and
// database: its lines, restoring, removing for good, emptying, and the days entries are kept.
#include "wastebasket/papierkorb_dialog.h"

#include <gtest/gtest.h>

#include <QLineEdit>
#include <QListWidget>

#include "app/tests/form_fixture.h"
#include "lists/record_list.h"
#include "wastebasket/keep_setting.h"
#include "wastebasket/wastebasket.h"

namespace venra::wastebasket::test {
namespace {

using app::MainForm;
using app::program;
using app::test::byId;
using app::test::FormTest;
using app::test::onNextModal;
using app::test::press;
namespace form = app::form;

constexpr int64_t kDeletedAt = 1'800'000'000;
constexpr int kClose = app::dialog_ids::kClose;

std::vector<std::string> lineTexts(QWidget* window) {
  std::vector<std::string> texts;
  auto* list = byId<QListWidget>(window, kTrashLines);
  for (int i = 0; i < list->count(); ++i) texts.push_back(list->item(i)->text().toStdString());
  return texts;
}

class PapierkorbTest : public FormTest {
 protected:
  void SetUp() override {
    FormTest::SetUp();
    store({"A", "Adam", "Eva", "52062", "eine Notiz"});
    store({"B", "Berg", "Bernd", "10115", ""});
    open();
    form().storeDialogs.deleteRecord = [](int16_t h, int32_t n, const app::AddressRecord& r) {
      return moveToWastebasket(h, n, r, Origin::kForm, kDeletedAt);
    };
    form().storeDialogs.wastebasket = [](MainForm& f) { runWastebasketDialog(f); };
  }
  // Shows the first record in the order of the name key, as the navigation would.
  void showFirst() {
    ASSERT_EQ(app::storeFirst(program().storeHandle, form().record), 1);
    app::showRecord(form());
  }
  void deleteShown() {
    platform::ScriptedMessageBoxes yes({platform::kIdYes});
    click(form::kDelete);
  }
};

TEST_F(PapierkorbTest, DeletedRecordIsListedAndRestoredWithItsNote) {
  showFirst();
  deleteShown();
  EXPECT_EQ(count(), 1);
  ASSERT_EQ(wastebasketEntries().size(), 1u);

  std::vector<std::string> lines;
  onNextModal([&](QWidget* w) {
    lines = lineTexts(w);
    press(w, kRestore);
    EXPECT_TRUE(lineTexts(w).empty());
    EXPECT_FALSE(byId<QWidget>(w, kEmpty)->isEnabled());
    press(w, kClose);
  });
  click(form::kWastebasket);
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_NE(lines[0].find("Adam, Eva"), std::string::npos) << lines[0];
  EXPECT_EQ(lines[0].substr(6, 4), "2027");  // the deletion's local date leads the line
  EXPECT_EQ(count(), 2);
  EXPECT_TRUE(wastebasketEntries().empty());
  bool noteBack = false;
  for (const app::AddressRecord& r : storedRecords())
    noteBack |= app::fixedText(r.Notiz) == "eine Notiz";
  EXPECT_TRUE(noteBack);
}

TEST_F(PapierkorbTest, PurgeAndEmptyAskFirstAndRemoveForGood) {
  for (int i = 0; i < 2; ++i) {
    showFirst();
    deleteShown();
  }
  ASSERT_EQ(count(), 0);
  onNextModal([&](QWidget* w) {
    auto* list = byId<QListWidget>(w, kTrashLines);
    list->setCurrentRow(0);
    {
      platform::ScriptedMessageBoxes no({platform::kIdNo});
      press(w, kPurge);
    }
    EXPECT_EQ(lineTexts(w).size(), 2u);
    {
      platform::ScriptedMessageBoxes yes({platform::kIdYes});
      press(w, kPurge);
      EXPECT_EQ(yes.texts(), std::vector<std::string>{kPurgeQuestion});
    }
    ASSERT_EQ(lineTexts(w).size(), 1u);
    // "Berg" went last, so it was the top line: "Adam" remains.
    EXPECT_NE(lineTexts(w)[0].find("Adam"), std::string::npos);
    {
      platform::ScriptedMessageBoxes yes({platform::kIdYes});
      press(w, kEmpty);
      EXPECT_EQ(yes.texts(), std::vector<std::string>{kEmptyQuestion});
    }
    EXPECT_TRUE(lineTexts(w).empty());
    press(w, kClose);
  });
  click(form::kWastebasket);
  EXPECT_TRUE(wastebasketEntries().empty());
  EXPECT_EQ(count(), 0);
}

TEST_F(PapierkorbTest, KeepDaysAreCheckedAndStored) {
  const std::string path = keepSettingPathFor(app::programSettings().path);
  onNextModal([&](QWidget* w) {
    auto* edit = byId<QLineEdit>(w, kKeepDays);
    EXPECT_EQ(edit->text().toStdString(), "30");
    edit->setText("0");
    {
      platform::ScriptedMessageBoxes ok;
      press(w, kClose);
      EXPECT_EQ(ok.texts(), std::vector<std::string>{kKeepDaysRefusedText});
    }
  });
  click(form::kWastebasket);
  EXPECT_EQ(readKeepDays(path), kDefaultKeepDays);
  onNextModal([&](QWidget* w) {
    byId<QLineEdit>(w, kKeepDays)->setText("7");
    press(w, kClose);
  });
  click(form::kWastebasket);
  EXPECT_EQ(readKeepDays(path), 7);
}

TEST_F(PapierkorbTest, SeveralLinesOfTheListGoIntoTheWastebasket) {
  form().storeDialogs.list = [](MainForm& f) { lists::runRecordList(f); };
  store({"C", "Brandt", "Anna", "52064", ""});  // the list shows the group of "B"
  int before = 0, after = 0;
  onNextModal([&](QWidget* w) {
    auto* list = byId<QListWidget>(w, lists::kListLines);
    before = list->count();
    list->selectAll();
    {
      platform::ScriptedMessageBoxes yes({platform::kIdYes});
      press(w, lists::kListDelete);
    }
    after = list->count();
    press(w, kClose);
  });
  click(form::kFirstTab + ('B' - 'A'));
  click(form::kList);
  EXPECT_EQ(before, 2);
  EXPECT_EQ(after, 0);
  EXPECT_EQ(count(), 1);
  EXPECT_EQ(wastebasketEntries().size(), 2u);
}

TEST_F(PapierkorbTest, FailedMoveKeepsRecordAndSaysSo) {
  // A wastebasket that is not one: the delete is refused and the record stays.
  const KeySpec keys[] = {{0, 4}, {-1, 0}};
  ASSERT_EQ(btCreate(kWastebasketName, 16, keys, 0), 1);
  showFirst();
  platform::ScriptedMessageBoxes yes({platform::kIdYes});
  click(form::kDelete);
  EXPECT_EQ(count(), 2);
  ASSERT_EQ(yes.texts().size(), 2u);
  EXPECT_EQ(yes.texts()[1], app::kDeleteFailedText);
  EXPECT_EQ(shown(200), "Adam");  // still shown, so it can be tried again
}

}  // namespace
}  // namespace venra::wastebasket::test
