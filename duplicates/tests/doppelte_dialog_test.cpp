// The window "Doppelte Adressen" on the real form and database: a file imported twice merged in
// a few clicks with nothing lost, and the user's choice of a field's value.
#include "duplicates/doppelte_dialog.h"

#include <gtest/gtest.h>

#include <QLabel>
#include <QRadioButton>

#include "app/tests/form_fixture.h"
#include "duplicates/offer_merge.h"
#include "wastebasket/wastebasket.h"

namespace venra::duplicates::test {
namespace {

using app::fixedText;
using app::MainForm;
using app::test::byId;
using app::test::FormTest;
using app::test::onNextModal;
using app::test::press;
namespace form = app::form;

constexpr int kClose = app::dialog_ids::kClose;
constexpr int kMatchcodeRow = 0;

std::string textOf(QWidget* window, int id) {
  if (auto* label = byId<QLabel>(window, id)) return label->text().toStdString();
  if (auto* radio = byId<QRadioButton>(window, id)) return radio->text().toStdString();
  return {};
}

class DoppelteTest : public FormTest {
 protected:
  void SetUp() override {
    FormTest::SetUp();
    // The same file imported twice, and someone else.
    for (int round = 0; round < 2; ++round) {
      store({"KUNDE", "M\xfcller", "Hans", "50667", round == 0 ? "ruft abends an" : ""});
      store({round == 0 ? "PRIVAT" : "FREUNDE", "Schmitz", "Eva", "53111", ""});
    }
    store({"KUNDE", "Weber", "Karl", "52062", ""});
    open();
    form().storeDialogs.duplicates = [](MainForm& f) { runDuplicatesDialog(f); };
  }
};

TEST_F(DoppelteTest, ImportedTwiceIsMergedInAFewClicks) {
  std::string caption, firstName, after;
  bool thirdColumnShown = true;
  onNextModal([&](QWidget* w) {
    caption = textOf(w, kGroupCaption);
    firstName = textOf(w, choiceId(2, 0));
    thirdColumnShown = byId<QWidget>(w, choiceId(2, 2))->isVisible();
    platform::ScriptedMessageBoxes yes({platform::kIdYes});
    press(w, kMergeAll);
    EXPECT_EQ(yes.texts(), std::vector<std::string>{kMergeAllQuestion});
    after = textOf(w, kGroupCaption);
    EXPECT_FALSE(byId<QWidget>(w, kMerge)->isEnabled());
    press(w, kClose);
  });
  click(form::kDuplicates);
  EXPECT_EQ(caption, "Gruppe 1 von 2");
  EXPECT_EQ(firstName, "Hans");
  EXPECT_FALSE(thirdColumnShown);
  EXPECT_EQ(after, kNoDuplicatesText);

  std::vector<std::string> names;
  bool noteKept = false;
  for (const app::AddressRecord& r : storedRecords()) {
    names.emplace_back(fixedText(r.Nachname));
    noteKept |= fixedText(r.Notiz) == "ruft abends an";
  }
  EXPECT_EQ(names, (std::vector<std::string>{"M\xfcller", "Schmitz", "Weber"}));
  EXPECT_TRUE(noteKept);
  EXPECT_EQ(wastebasket::wastebasketEntries().size(), 4u);
  EXPECT_EQ(shown(200), "Schmitz");  // the form shows the last merged record
}

TEST_F(DoppelteTest, ChosenValueStaysAndTheOtherGoesIntoTheNote) {
  onNextModal([&](QWidget* w) {
    press(w, kNextGroup);
    EXPECT_EQ(textOf(w, kGroupCaption), "Gruppe 2 von 2");
    EXPECT_EQ(textOf(w, kFirstRowLabel + kMatchcodeRow), "Matchcode");
    press(w, kPreviousGroup);
    EXPECT_EQ(textOf(w, kGroupCaption), "Gruppe 1 von 2");
    press(w, kNextGroup);
    // Eva Schmitz: "FREUNDE" is marked (the longer); the user keeps "PRIVAT".
    EXPECT_TRUE(byId<QRadioButton>(w, choiceId(kMatchcodeRow, 1))->isChecked());
    EXPECT_EQ(textOf(w, choiceId(kMatchcodeRow, 0)), "PRIVAT");
    byId<QRadioButton>(w, choiceId(kMatchcodeRow, 0))->setChecked(true);
    press(w, kMerge);
    EXPECT_EQ(textOf(w, kGroupCaption), "Gruppe 1 von 1");
    press(w, kClose);
  });
  click(form::kDuplicates);
  int schmitz = 0;
  for (const app::AddressRecord& stored : storedRecords()) {
    if (fixedText(stored.Nachname) != "Schmitz") continue;
    ++schmitz;
    EXPECT_EQ(fixedText(stored.Matchcode), "PRIVAT");
    EXPECT_EQ(fixedText(stored.Notiz), "Matchcode: FREUNDE");
  }
  EXPECT_EQ(schmitz, 1);
  EXPECT_EQ(count(), 4);
}

// An import that brings an address again offers to merge just that one; no leaves both.
TEST_F(DoppelteTest, AnImportThatBringsATwinOffersToMergeIt) {
  form().storeDialogs.runAdding = runAndOfferMerge;
  form().storeDialogs.importDialog = [](MainForm&) {
    app::storeAdd(app::program().storeHandle, app::test::recordOf({"KUNDE", "Weber", "Karl", "52062", ""}));
  };
  auto webers = [this] {
    int n = 0;
    for (const app::AddressRecord& r : storedRecords()) n += fixedText(r.Nachname) == "Weber";
    return n;
  };
  {
    platform::ScriptedMessageBoxes no({platform::kIdNo});
    click(form::kImport);
    EXPECT_EQ(no.texts(), std::vector<std::string>{kOfferMergeOneQuestion});
  }
  EXPECT_EQ(webers(), 2);

  std::string caption;
  onNextModal([&](QWidget* w) {
    caption = textOf(w, kGroupCaption);
    press(w, kMerge);
    press(w, kClose);
  });
  platform::ScriptedMessageBoxes yes({platform::kIdYes});
  click(form::kImport);
  // Only the group with the record that came in (the earlier Weber twins too), not the others.
  EXPECT_EQ(caption, "Gruppe 1 von 1");
  EXPECT_EQ(webers(), 1);
}

}  // namespace
}  // namespace venra::duplicates::test
