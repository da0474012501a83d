// The record list on the real main form and database: its lines, its group, the pick of a line
// and the ways to close it.
#include "lists/record_list.h"

#include <gtest/gtest.h>

#include <QImage>
#include <QKeyEvent>
#include <QListWidget>
#include <QMouseEvent>

#include "app/tests/form_fixture.h"
#include "platform/help.h"

namespace venra::lists::test {

using app::AddressRecord;
using app::fixedText;
using app::ListEntry;
using app::MainForm;
using app::program;
namespace form = app::form;
using app::test::byId;
using app::test::FormTest;
using app::test::onNextModal;
using app::test::press;

namespace {

// Control ids on the main form, not field numbers or box positions.
constexpr int kNachname = 200, kOrt = 206;

QListWidget* lines(QWidget* dialog) { return byId<QListWidget>(dialog, kListLines); }

// Copies the texts out as strings, because the list widget is gone once the dialog has closed and
// the checks run after that.
std::vector<std::string> lineTexts(QWidget* dialog) {
  std::vector<std::string> texts;
  for (int i = 0; i < lines(dialog)->count(); ++i)
    texts.push_back(lines(dialog)->item(i)->text().toStdString());
  return texts;
}

// Whether the line shows a marker: its icon has a visible pixel.
bool showsMarker(QListWidgetItem* item) {
  // Looks at the pixels, since an item without a marker could still carry a fully transparent
  // icon. Testing the icon for null would not tell the two apart.
  const QImage image = item->icon().pixmap(QSize(14, 14)).toImage();
  for (int y = 0; y < image.height(); ++y)
    for (int x = 0; x < image.width(); ++x)
      if (qAlpha(image.pixel(x, y)) != 0) return true;
  return false;
}

void doubleClick(QListWidget* list, int row) {
  // Item views receive their mouse events on the viewport, and visualItemRect gives viewport
  // coordinates, so the events go there and not to the list itself.
  QWidget* viewport = list->viewport();
  const QPoint at = list->visualItemRect(list->item(row)).center();
  const QPoint global = viewport->mapToGlobal(at);
  // The sequence Qt delivers for a real double click: the second press arrives as
  // MouseButtonDblClick, followed by its own release.
  for (QEvent::Type type : {QEvent::MouseButtonPress, QEvent::MouseButtonRelease,
                            QEvent::MouseButtonDblClick, QEvent::MouseButtonRelease}) {
    // The held buttons describe the state after the event, so a release reports none.
    const Qt::MouseButtons held =
        type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::MouseButtons(Qt::LeftButton);
    QMouseEvent event(type, at, global, Qt::LeftButton, held, Qt::NoModifier);
    QApplication::sendEvent(viewport, &event);
  }
}

void key(QWidget* dialog, Qt::Key k) {
  // Keys go to the focused widget, as from a keyboard. One that it does not accept is passed on to
  // its parents, which is how the dialog gets to see it.
  QWidget* target = QApplication::focusWidget() ? QApplication::focusWidget() : dialog;
  QKeyEvent press(QEvent::KeyPress, k, Qt::NoModifier);
  QApplication::sendEvent(target, &press);
}

class RecordListTest : public FormTest {
 protected:
  // The records cover the cases the tests need: two Meiers alike in matchcode and name but not in
  // postal code, of which only the first has a note, and a Mueller whose matchcode differs from
  // theirs by letter case alone.
  void SetUp() override {
    FormTest::SetUp();
    storeCatalogue("KUNDE");
    store({"A", "Adam", "Eva", "52062", ""});
    store({"KUNDE", "Meier", "Anna", "10115", "ruft abends an"});
    store({"KUNDE", "Meier", "Anna", "20095", ""});
    store({"Kunde", "Mueller", "Max", "10117", ""});
    store({"KUNDE", "Nagel", "Nora", "80331", ""});
    open();
    // Connects the main form's list button with the code under test. One test replaces this hook
    // to make the table allocation fail.
    form().storeDialogs.list = [](MainForm& f) { runRecordList(f); };
  }
  // Opens the list from tab `letter` under the name index, runs `step` on it.
  void listFrom(char letter, std::function<void(QWidget*)> step) {
    // Tab ids follow the alphabet: 'M' gives kFirstTab + 12. The click also makes the first record
    // of that letter current, and the list starts from it.
    click(form::kFirstTab + (letter - 'A'));
    // The step must be set before the click, because a modal dialog holds up the click until it is
    // closed. For the same reason each step has to end by closing the dialog.
    onNextModal(std::move(step));
    click(form::kList);
  }
};

TEST_F(RecordListTest, LinesOfTheGroupWithTheNoteMarkerAndNothingSelected) {
  // Filled inside the step and checked after it, when the dialog no longer exists.
  std::vector<std::string> texts;
  bool marker[3] = {};
  int selected = -1;
  listFrom('M', [&](QWidget* d) {
    texts = lineTexts(d);
    // The bound on count() keeps a list that came out too short from being read past its end; the
    // text comparison below then reports it.
    for (int i = 0; i < 3 && i < lines(d)->count(); ++i) marker[i] = showsMarker(lines(d)->item(i));
    selected = static_cast<int>(lines(d)->selectedItems().size());
    press(d, kListClose);
  });
  EXPECT_EQ(texts, (std::vector<std::string>{"Meier / Anna /  / 10115 /  /  / ",
                                             "Meier / Anna /  / 20095 /  /  / ",
                                             "Mueller / Max /  / 10117 /  /  / "}));
  EXPECT_TRUE(marker[0]);
  EXPECT_FALSE(marker[1]);
  EXPECT_FALSE(marker[2]);
  EXPECT_EQ(selected, 0);
  EXPECT_EQ(shown(kNachname), "Meier");  // the form still shows what it showed
}

TEST_F(RecordListTest, LinesShowEveryNameInItsOwnLetters) {
  unitext::AddressText text;
  text.fields[0] = "KUNDE";
  text.fields[1] = "Łukasz";
  text.fields[2] = "Dvořák";
  text.fields[6] = "Łódź";
  AddressRecord record{};
  unitext::renderText(text, record);
  ASSERT_EQ(storeAdd(program().storeHandle, record, text), 1);
  std::vector<std::string> texts;
  listFrom('L', [&](QWidget* d) {
    texts = lineTexts(d);
    press(d, kListClose);
  });
  EXPECT_EQ(texts, (std::vector<std::string>{"Łukasz / Dvořák /  /  / Łódź /  / "}));
}

TEST_F(RecordListTest, ADoubleClickShowsThatRecordEvenAmongEqualNames) {
  // Row 1 is the second Anna Meier. Only the postal code 20095 tells her from row 0, so a pick
  // that searched by name would show 10115.
  listFrom('M', [](QWidget* d) { doubleClick(lines(d), 1); });
  EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
  EXPECT_EQ(shown(kNachname), "Meier");
  EXPECT_EQ(shown(205), "20095");
  AddressRecord current{};
  btRecNum(program().storeHandle, &current);
  EXPECT_EQ(fixedText(current.Postleitzahl), "20095");  // and it is the current record

  // A save now overwrites the first record of the name, as every save of a known name does.
  type(kOrt, "Hamburg");
  // The save asks before it overwrites, and the script answers yes. Exactly one box may appear.
  platform::ScriptedMessageBoxes boxes({platform::kIdYes});
  click(form::kSave);
  EXPECT_EQ(boxes.texts().size(), 1u);
}

TEST_F(RecordListTest, SelectedLinesAreDeletedAfterOneQuestion) {
  const int32_t before = count();
  std::vector<std::string> asked, remaining;
  listFrom('M', [&](QWidget* d) {
    lines(d)->item(0)->setSelected(true);
    lines(d)->item(2)->setSelected(true);
    {
      platform::ScriptedMessageBoxes no({platform::kIdNo});
      press(d, kListDelete);
    }
    EXPECT_EQ(lineTexts(d).size(), 3u);
    {
      platform::ScriptedMessageBoxes yes({platform::kIdYes});
      press(d, kListDelete);
      asked = yes.texts();
    }
    remaining = lineTexts(d);
    press(d, kListClose);
  });
  EXPECT_EQ(asked, std::vector<std::string>{"Die 2 markierten Adressen l\xf6schen? Sie kommen in den "
                                            "Papierkorb."});
  EXPECT_EQ(remaining, std::vector<std::string>{"Meier / Anna /  / 20095 /  /  / "});
  EXPECT_EQ(count(), before - 2);
}

TEST_F(RecordListTest, UnderTheMatchcodeIndexADifferentLetterCaseEndsTheList) {
  // The index is switched first, then the matchcode is typed, which gives the list its starting
  // point in place of a letter tab.
  click(form::kIndexMatchcode);
  type(199, "KUNDE");
  std::vector<std::string> texts;
  onNextModal([&texts](QWidget* d) {
    texts = lineTexts(d);
    press(d, kListClose);
  });
  click(form::kList);
  // "Kunde" sorts right after every KUNDE and is not listed.
  EXPECT_EQ(texts, (std::vector<std::string>{"Meier / Anna /  / 10115 /  /  / ",
                                             "Meier / Anna /  / 20095 /  /  / ",
                                             "Nagel / Nora /  / 80331 /  /  / "}));
}

TEST_F(RecordListTest, TheLastRecordOfTheIndexGivesOneLine) {
  std::vector<std::string> texts;
  // No record follows Nagel in the name index, so the list ends at the end of the store and not at
  // a change of letter.
  listFrom('N', [&texts](QWidget* d) {
    texts = lineTexts(d);
    press(d, kListClose);
  });
  EXPECT_EQ(texts, std::vector<std::string>{"Nagel / Nora /  / 80331 /  /  / "});
}

TEST_F(RecordListTest, EnterEscapeCloseBoxAndZurueckCloseWithoutAChoice) {
  // Each way of closing gets a dialog of its own, and all must leave the form on the record it
  // showed before.
  const std::function<void(QWidget*)> closers[] = {
      [](QWidget* d) {
        lines(d)->setFocus();
        lines(d)->setCurrentRow(2);
        key(d, Qt::Key_Return);
      },
      [](QWidget* d) { key(d, Qt::Key_Escape); },
      [](QWidget* d) { d->close(); },
      [](QWidget* d) { press(d, kListClose); },
  };
  click(form::kFirstTab);  // Adam
  for (const auto& closer : closers) {
    onNextModal(closer);
    click(form::kList);
    // Lets queued events run before the checks, so that anything the closing dialog left for later
    // would show up in them.
    platform::processPendingMessages();
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
    EXPECT_EQ(shown(kNachname), "Adam");
    // Checked besides the visible field, since filling the list reads other records and the form's
    // own copy has to be right again afterwards.
    EXPECT_EQ(fixedText(form().record.Nachname), "Adam");  // the dialog return put it back
  }
}

TEST_F(RecordListTest, HelpOpensTheListSection) {
  platform::ScriptedHelp help;
  // Help leaves the list open, so the step still has to close it for the click to return.
  listFrom('A', [](QWidget* d) {
    press(d, kListHelp);
    press(d, kListClose);
  });
  ASSERT_EQ(help.calls().size(), 1u);
  EXPECT_EQ(help.calls()[0].command, platform::kHelpContext);
  EXPECT_EQ(help.calls()[0].context, kListHelpContext);
}

TEST_F(RecordListTest, NoRoomForTheTableShowsTheMessageOnceAndNoList) {
  form().storeDialogs.list = [](MainForm& f) {
    // The growth function is passed in, so a shortage of memory can be played through without
    // causing one. It takes the place of the hook set up by the fixture.
    runRecordListWith(f, [](std::vector<ListEntry>&) { return false; });
  };
  platform::ScriptedMessageBoxes boxes;
  // No step is set for a modal dialog, because none may open: the failure has to be noticed before
  // the list is shown.
  click(form::kFirstTab);
  click(form::kList);
  platform::processPendingMessages();
  ASSERT_EQ(boxes.calls().size(), 1u);
  EXPECT_EQ(boxes.calls()[0].text, kListNoMemoryText);
  EXPECT_EQ(boxes.calls()[0].style, platform::kMbOk | platform::kMbIconStop);
  EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
}

}  // namespace
}  // namespace venra::lists::test
