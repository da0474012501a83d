// Navigation, search, letter tabs and the index choice on the real form and database files.
#include "app/form_navigation.h"

#include <gtest/gtest.h>

#include <QLabel>
#include <QMouseEvent>

#include "app/form_display.h"
#include "app/tests/form_fixture.h"
#include "dates/today.h"

namespace venra::app::test {

using dates::ScopedToday;

namespace {

constexpr int kMatchcode = 199, kNachname = 200, kBirthday = 202, kAge = 203, kStrasse = 204;

int tabOf(char letter) { return form::kFirstTab + (letter - 'A'); }

// Name order: ?KUNDE (catalogue), Adam, Mann, Meier, Nagel, Zorn.
// Postal-code order: ?KUNDE (empty), Zorn 01067, Meier 10115, Adam 20095, Nagel 50667, Mann 80331.
// Matchcode order: ?KUNDE (empty), BAU (Nagel), KUNDE (Adam, Meier), MANN, ZORN.
class FormNavigationTest : public FormTest {
 protected:
  void SetUp() override {
    FormTest::SetUp();
    storeCatalogue("KUNDE");
    store({"KUNDE", "Adam", "Eva", "20095", ""});
    store({"MANN", "Mann", "Thomas", "80331", ""});
    store({"KUNDE", "Meier", "Anna", "10115", ""});
    store({"BAU", "Nagel", "Nina", "50667", ""});
    store({"ZORN", "Zorn", "Zoe", "01067", ""});
  }
  void chooseIndexByMenu(int index) { click(form::kIndexNachname + index); }
};

struct GroupCase {
  int index;
  char tab;  // '[' is the all-letters tab 827
  const char* first;
  const char* last;
};

TEST_F(FormNavigationTest, GroupStepsFollowTheTabUnderEachIndex) {
  const GroupCase cases[] = {
      {0, 'M', "Mann", "Meier"}, {0, 'A', "Adam", "Adam"},
      {0, 'Z', "Zorn", "Zorn"},   // no name after Z: the last record is the last of the group
      {0, 'B', "Mann", "Adam"},   // an empty group: the next name, and the last name before C
      {0, '[', "Adam", "Zorn"},   // all letters: "I<" starts at A, ">I" is the last record
      {2, 'K', "Adam", "Meier"},  // matchcode KUNDE, twice
      {2, 'Z', "Zorn", "Zorn"},  {2, '[', "Nagel", "Zorn"},
      {1, 'M', "Zorn", "Mann"},  // postal codes: from "0" to the last, whatever the tab
  };
  open();
  for (const GroupCase& c : cases) {
    SCOPED_TRACE(testing::Message() << "index " << c.index << " tab " << c.tab);
    chooseIndexByMenu(c.index);
    click(c.tab == '[' ? form::kAllTab : tabOf(c.tab));  // the tab click runs "I<" itself
    EXPECT_EQ(form().currentTab, c.tab == '[' ? form::kAllTab : tabOf(c.tab));
    EXPECT_EQ(shown(kNachname), c.first);
    click(form::kLastOfGroup);
    EXPECT_EQ(shown(kNachname), c.last);
    click(form::kFirstOfGroup);
    EXPECT_EQ(shown(kNachname), c.first);
  }
}

TEST_F(FormNavigationTest, StepsStopAtTheEndsAndPassCatalogueRecordsBackwards) {
  platform::ScriptedMessageBoxes boxes;
  open();
  click(form::kAllTab);
  ASSERT_EQ(shown(kNachname), "Adam");
  click(form::kPrevious);  // onto ?KUNDE, which is passed forwards again
  EXPECT_EQ(shown(kNachname), "Adam");
  click(form::kPrevious);
  EXPECT_EQ(shown(kNachname), "Adam");
  for (const char* name : {"Mann", "Meier", "Nagel", "Zorn", "Zorn"}) {
    click(form::kNext);
    EXPECT_EQ(shown(kNachname), name);
  }
  EXPECT_EQ(btStatus(), -1);
  click(form::kPrevious);
  EXPECT_EQ(shown(kNachname), "Nagel");
  EXPECT_TRUE(boxes.texts().empty());
}

TEST_F(FormNavigationTest, SearchFindsTheFirstKeyNotSmallerThanTheTypedOne) {
  open();
  type(kNachname, "Me");
  click(form::kSearch);
  EXPECT_EQ(shown(kNachname), "Meier");

  // Under the matchcode index a matchcode chosen from the list finds its first record.
  chooseIndexByMenu(2);
  clearForm(form());
  ASSERT_EQ(dialog().listItemText(kMatchcode, 0), "KUNDE");
  type(kMatchcode, dialog().listItemText(kMatchcode, 0));
  click(form::kSearch);
  EXPECT_EQ(shown(kNachname), "Adam");

  // An empty key searches from the tab's letter; with all letters that is '[', past every
  // capital: here the end of the index.
  chooseIndexByMenu(0);
  clearForm(form());
  click(tabOf('N'));
  clearForm(form());
  click(form::kSearch);
  EXPECT_EQ(shown(kNachname), "Nagel");
  click(form::kAllTab);
  clearForm(form());
  click(form::kSearch);
  EXPECT_EQ(shown(kNachname), "Zorn");
}

TEST_F(FormNavigationTest, IndexChoiceMovesTheCheckMarkTheMarkerAndTheOrder) {
  open();
  EXPECT_TRUE(dialog().isChecked(form::kIndexNachname));
  EXPECT_EQ(form().currentIndex, 0);
  click(tabOf('M'));
  ASSERT_EQ(shown(kNachname), "Mann");

  click(form::kIndexPostleitzahl);
  EXPECT_FALSE(dialog().isChecked(form::kIndexNachname));
  EXPECT_TRUE(dialog().isChecked(form::kIndexPostleitzahl));
  EXPECT_EQ(form().currentIndex, 1);
  EXPECT_EQ(shown(kNachname), "Mann");  // the form keeps its record
  // Mann has the highest postal code: the next step in postal-code order stays on it.
  click(form::kNext);
  EXPECT_EQ(shown(kNachname), "Mann");
  click(form::kPrevious);
  EXPECT_EQ(shown(kNachname), "Nagel");
}

TEST_F(FormNavigationTest, ClickOnAnIndexLabelChoosesItsIndex) {
  open();
  for (const IndexChoice& choice : kIndexChoices) {
    auto* label = qobject_cast<QLabel*>(objectById(window(), choice.label));
    ASSERT_NE(label, nullptr);
    QMouseEvent press(QEvent::MouseButtonPress, QPointF(2, 2), label->mapToGlobal(QPointF(2, 2)),
                      Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(label, &press);
    platform::processPendingMessages();
    EXPECT_TRUE(dialog().isChecked(choice.command));
    EXPECT_EQ(form().currentIndex, choice.command - form::kIndexNachname);
  }
}

TEST_F(FormNavigationTest, LeavingTheBirthdayShowsTheAgeAtOnce) {
  ScopedToday today({2000, 6, 14});
  open();
  dialog().show();
  type(kBirthday, "15.06.1960");
  dialog().setFocus(kBirthday);
  dialog().setFocus(kStrasse);
  platform::processPendingMessages();
  EXPECT_EQ(shown(kAge), "Alter 39 Jahre");
  EXPECT_EQ(fixedText(form().record.Geburtstag), "15.06.1960");
  type(kBirthday, "10.13.1960");
  dialog().setFocus(kBirthday);
  dialog().setFocus(kStrasse);
  EXPECT_EQ(shown(kAge), "");
}

using FormEmptyDatabaseTest = FormTest;

TEST_F(FormEmptyDatabaseTest, StepsTellTheEnds) {
  platform::ScriptedMessageBoxes boxes;
  open();
  click(form::kPrevious);
  click(form::kLastOfGroup);  // all letters: the last record
  EXPECT_EQ(boxes.texts(), (std::vector<std::string>{kStartReachedText, kLastFailedText}));
}

}  // namespace
}  // namespace venra::app::test
