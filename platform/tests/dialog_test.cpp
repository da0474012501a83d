// The dialog kit on real widgets (offscreen), driven by control id as the procedures drive it.
#include "platform/dialog.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QKeySequence>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QScrollBar>
#include <QTest>
#include <QTimer>
#include <QToolTip>
#include <vector>

#include "platform/cp1252.h"
#include "platform/cp1252_input.h"
#include "platform/message_loop.h"

namespace venra::platform {
namespace {

using Messages = std::vector<Message>;

// A procedure that records every message and otherwise does nothing.
DialogProc recorder(Messages& seen) {
  // The procedure holds only a reference, so the vector must outlive the dialog. The tests
  // therefore declare it before the dialog that writes to it.
  return [&seen](Dialog&, const Message& m) {
    seen.push_back(m);
    return 0;
  };
}

// The ids of the clicks, keys and posted commands seen (focus and edit notifications left out).
std::vector<int> commandsOf(const Messages& seen) {
  std::vector<int> ids;
  for (const Message& m : seen) {
    if (m.kind == MessageKind::kCommand && m.code == notify::kClicked) ids.push_back(m.id);
  }
  return ids;
}

// Types text the way a keyboard would, also characters that no key of a test keyboard has.
void typeText(QWidget* field, const QString& text) {
  // The character travels in the event's text, as no key code stands for it. One press and release
  // is sent per UTF-16 unit, so a character beyond 0xFFFF would arrive in two halves. sendEvent
  // delivers at once, and the field has reacted when this returns.
  for (QChar ch : text) {
    QKeyEvent press(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, QString(ch));
    QApplication::sendEvent(field, &press);
    QKeyEvent release(QEvent::KeyRelease, Qt::Key_unknown, Qt::NoModifier, QString(ch));
    QApplication::sendEvent(field, &release);
  }
}

// A match anywhere in the record counts, so this proves that a notification came, not when or how
// often.
bool hasCommand(const Messages& seen, int id, int code) {
  for (const Message& m : seen) {
    if (m.kind == MessageKind::kCommand && m.id == id && m.code == code) return true;
  }
  return false;
}

// Finds a menu item by the dynamic property "id" of its QAction. An action without that property
// reads as 0, so 0 is no usable id here.
QAction* actionWithId(Dialog& d, int id) {
  for (QAction* a : d.widget()->findChildren<QAction*>()) {
    if (a->property("id").toInt() == id) return a;
  }
  return nullptr;
}

// Opens a new KITTEST dialog for each test and records what its procedure receives, beginning with
// the messages sent while it is created.
class DialogKit : public ::testing::Test {
 protected:
  void SetUp() override {
    dialog = Dialog::createModeless("KITTEST", nullptr, recorder(seen));
    ASSERT_NE(dialog, nullptr);
    // Qt gives the keyboard focus only to a widget of the active window, and the focus and key
    // tests depend on it.
    QApplication::setActiveWindow(dialog->widget());
    ASSERT_TRUE(QTest::qWaitForWindowExposed(dialog->widget()));
  }
  // Declared before the dialog so that it is destroyed after it: messages sent while the dialog
  // goes down still find the vector.
  Messages seen;
  std::unique_ptr<Dialog> dialog;
};

TEST_F(DialogKit, InitialisationComesFirstAndOnce) {
  // Must stop the test here, since front() on an empty vector is undefined.
  ASSERT_FALSE(seen.empty());
  EXPECT_EQ(seen.front().kind, MessageKind::kInit);
  int inits = 0;
  // The comparison adds 1 for a kInit and 0 for other messages.
  for (const Message& m : seen) inits += m.kind == MessageKind::kInit;
  EXPECT_EQ(inits, 1);
  EXPECT_EQ(dialog->widget()->windowTitle(), QStringLiteral("Prüfdialog"));
}

TEST_F(DialogKit, TextCrossesAsWindows1252Bytes) {
  struct Case {
    std::string in;
    int maxChars;
    std::string out;
  } cases[] = {
      {"M\xFC"
       "ller",
       39,
       "M\xFC"
       "ller"},                                                // ü
      {"\x80 5,00 \x84gut\x93", 39, "\x80 5,00 \x84gut\x93"},  // € „ “
      {"Abcdefghij", 4, "Abcd"},                               // at most maxChars characters
      {std::string("Kurz\0Rest", 9), 39, "Kurz"},              // a field's bytes end at the zero
      {"x", 0, ""},
  };
  for (const Case& c : cases) {
    // The cases share one field, so text left over from the case before would show up in the next
    // comparison. The last one stores "x" but asks for 0 characters and gets nothing.
    dialog->setText(200, c.in);
    EXPECT_EQ(dialog->getText(200, c.maxChars), c.out) << c.in;
  }
  // The literal is split because the e after \xDF would be read as a third hex digit of the
  // escape.
  dialog->setText(100,
                  "Stra\xDF"
                  "e");
  EXPECT_EQ(dialog->getText(100, 29),
            "Stra\xDF"
            "e");
  dialog->setText(100, "<b>Firma</b> & Co");  // shown as typed, not as markup
  // With its default format QLabel guesses from the tags that a text is markup and would show a
  // bold word instead of the typed characters.
  EXPECT_EQ(qobject_cast<QLabel*>(dialog->control(100))->textFormat(), Qt::PlainText);
  EXPECT_EQ(dialog->getText(100, 29), "<b>Firma</b> & Co");
  EXPECT_EQ(dialog->getText(4711, 10), "");  // unknown id
}

TEST_F(DialogKit, CaptionsFromDataShowAnAmpersandAndMakeNoAccelerator) {
  // Qt takes an ampersand in a button's text as the mark of an accelerator: "Tel&Fax" would lose
  // the sign and bind Alt+F. The kit has to hide this from callers, who get back exactly what they
  // set, "A&&B" with both its signs included.
  for (int id : {99, 210, 250}) {  // check box, radio button, push button
    const std::string umlauts =
        "Gr\xF6\xDF"
        "e & Co";
    for (const std::string& caption :
         {std::string("Tel&Fax"), std::string("&"), std::string("A&&B"), umlauts}) {
      dialog->setText(id, caption);
      auto* button = qobject_cast<QAbstractButton*>(dialog->control(id));
      ASSERT_NE(button, nullptr);
      EXPECT_EQ(dialog->getText(id, 40), caption) << id;
      // The mnemonic is looked for in the text Qt draws, the shortcut in what the button has
      // registered; either one would let a caption from data react to the keyboard.
      EXPECT_TRUE(QKeySequence::mnemonic(button->text()).isEmpty()) << id << " " << caption;
      EXPECT_TRUE(button->shortcut().isEmpty()) << id << " " << caption;
    }
  }
  QAction* action = actionWithId(*dialog, 700);
  dialog->setText(700, "Tel&Fax");  // no control carries 700: the menu item takes it
  EXPECT_EQ(dialog->getText(700, 40), "Tel&Fax");
  EXPECT_TRUE(QKeySequence::mnemonic(action->text()).isEmpty());
}

TEST_F(DialogKit, AnElidedCaptionKeepsTheButtonsSizeAndShowsItsWholeTextAsTooltip) {
  auto* radio = qobject_cast<QAbstractButton*>(dialog->control(210));
  QWidget* window = dialog->widget();
  // The sizes are measured with an empty caption, so growth caused by a longer one cannot hide in
  // the baseline.
  dialog->setText(210, "");
  // Layout changes are posted events; without this the sizes would be read before the layout has
  // run.
  QApplication::processEvents();
  const QSize emptyRadio = radio->size(), emptyWindow = window->size();

  const std::string longCaption(40, 'W');
  dialog->setText(210, longCaption);
  QApplication::processEvents();
  EXPECT_EQ(radio->size(), emptyRadio);
  EXPECT_EQ(window->size(), emptyWindow);
  // 0x2026 is the ellipsis that ends a shortened text.
  EXPECT_TRUE(radio->text().endsWith(QChar(0x2026))) << radio->text().toStdString();
  // The shortened text must really fit: its drawn width may not exceed that of the button.
  EXPECT_LE(radio->fontMetrics().horizontalAdvance(radio->text()), radio->width());
  EXPECT_EQ(radio->toolTip(), QString::fromStdString(longCaption));
  // The caption is handed out whole although the button's own text is shortened, so data read back
  // from the dialog loses nothing.
  EXPECT_EQ(dialog->getText(210, 40), longCaption);

  dialog->setText(210, "kurz");
  QApplication::processEvents();
  EXPECT_EQ(radio->size(), emptyRadio);
  EXPECT_EQ(radio->text(), QStringLiteral("kurz"));
  // A caption that fits needs no tooltip, and the one of the long caption before must not stay
  // behind.
  EXPECT_TRUE(radio->toolTip().isEmpty());
}

TEST_F(DialogKit, MultiLineTextEndsLinesWithCrLf) {
  dialog->setText(101, "Zeile 1\r\nZeile 2");
  auto* edit = qobject_cast<QPlainTextEdit*>(dialog->control(101));
  ASSERT_NE(edit, nullptr);
  // Inside the widget a line end is a single \n; setText and getText convert from and to \r\n at
  // the border.
  EXPECT_EQ(edit->toPlainText(), QStringLiteral("Zeile 1\nZeile 2"));
  EXPECT_EQ(dialog->getText(101, 399), "Zeile 1\r\nZeile 2");
}

TEST_F(DialogKit, ButtonAndMenuActionWithOneIdSendOneCommand) {
  QTest::mouseClick(dialog->control(250), Qt::LeftButton);
  QAction* save = actionWithId(*dialog, 250);
  ASSERT_NE(save, nullptr);
  save->trigger();
  // One 250 comes from the button and one from the menu item. If either set off the other as well,
  // there would be more than two.
  EXPECT_EQ(commandsOf(seen), (std::vector<int>{250, 250}));

  // One call by id reaches both the button and the menu item, so the two cannot disagree on
  // whether the command is available.
  dialog->setEnabled(250, false);
  EXPECT_FALSE(dialog->control(250)->isEnabled());
  EXPECT_FALSE(save->isEnabled());
}

TEST_F(DialogKit, CheckMarksOfMenuItemsAndManualButtonsAreTheProceduresToSet) {
  QAction* byName = actionWithId(*dialog, 700);
  ASSERT_NE(byName, nullptr);
  byName->trigger();
  EXPECT_FALSE(dialog->isChecked(700));  // the click only sent the command
  dialog->setChecked(700, true);
  EXPECT_TRUE(dialog->isChecked(700));
  EXPECT_TRUE(byName->isChecked());

  // Unlike the check box 99, this button does not change its own mark when clicked: the procedure
  // gets the command and decides.
  qobject_cast<QAbstractButton*>(dialog->control(210))->click();
  EXPECT_FALSE(dialog->isChecked(210));
  qobject_cast<QAbstractButton*>(dialog->control(99))
      ->click();  // an ordinary check box checks itself
  EXPECT_TRUE(dialog->isChecked(99));
  // Whether or not a control checks itself, its click sends exactly one command, in the order of
  // the clicks.
  EXPECT_EQ(commandsOf(seen), (std::vector<int>{700, 210, 99}));
}

TEST_F(DialogKit, EnterAndEscapeBecomeCommandsOneAndTwo) {
  dialog->setFocus(200);
  QTest::keyClick(dialog->control(200), Qt::Key_Return);
  QTest::keyClick(dialog->control(200), Qt::Key_Escape);
  dialog->setFocus(250);
  QTest::keyClick(dialog->control(250), Qt::Key_Return);  // the focused push button
  dialog->setFocus(199);
  QTest::keyClick(dialog->control(199), Qt::Key_Return);  // also from a combo box's edit
  QTest::keyClick(dialog->control(199), Qt::Key_Escape);
  // Return and Escape in the edit field give 1 and 2, Return on the focused push button gives that
  // button's id 250 instead of 1, and the combo box gives 1 and 2 again.
  EXPECT_EQ(commandsOf(seen), (std::vector<int>{1, 2, 250, 1, 2}));
  EXPECT_TRUE(dialog->widget()->isVisible());  // neither key closes the window by itself
}

TEST_F(DialogKit, CloseBoxAsksTheProcedure) {
  // The recorder does nothing on kSysClose, so the window has to stay open: the close box only
  // asks, and closing is up to the procedure.
  dialog->widget()->close();
  EXPECT_EQ(seen.back().kind, MessageKind::kSysClose);
  EXPECT_TRUE(dialog->widget()->isVisible());
}

TEST_F(DialogKit, EditFieldReportsFocusLossAndChanges) {
  dialog->setFocus(202);
  QTest::keyClicks(dialog->control(202), "01.02.1960");
  // Moving the focus on is what makes 202 report its loss; 200 reports that it gained the focus.
  dialog->setFocus(200);
  EXPECT_TRUE(hasCommand(seen, 202, notify::kChange));
  EXPECT_TRUE(hasCommand(seen, 202, notify::kKillFocus));
  EXPECT_TRUE(hasCommand(seen, 200, notify::kSetFocus));
  EXPECT_EQ(dialog->focusId(), 200);
  EXPECT_EQ(dialog->getText(202, 10), "01.02.1960");
}

TEST_F(DialogKit, SetTextFromTheProgramSendsNoNotification) {
  seen.clear();
  dialog->setText(200, "Meier");
  dialog->setText(199, "MEIER");
  dialog->setText(101, "Notiz");
  EXPECT_TRUE(commandsOf(seen).empty());
}

TEST_F(DialogKit, EditFieldsRefuseCharactersOutsideWindows1252WithAHint) {
  dialog->setFocus(200);
  typeText(dialog->control(200), QString::fromUtf8("a€✓b\u0141"));
  // Of the five characters typed, a, € and b stay, € as byte 0x80. The check mark and Ł are
  // dropped one by one, without harm to the text around them.
  EXPECT_EQ(dialog->getText(200, 40),
            "a\x80"
            "b");
  EXPECT_TRUE(QToolTip::isVisible());
  EXPECT_EQ(QToolTip::text(), QString::fromUtf8(kCp1252RefusedHint));

  auto* note = qobject_cast<QPlainTextEdit*>(dialog->control(101));
  note->setFocus();
  typeText(note, QString::fromUtf8("x→y"));
  EXPECT_EQ(dialog->getText(101, 399), "xy");

  auto* combo = qobject_cast<QComboBox*>(dialog->control(216));
  combo->setFocus();
  // The events go to the combo box itself, which passes them on to its edit line, where the same
  // check applies.
  typeText(combo, QString::fromUtf8("Ω"));
  EXPECT_EQ(dialog->getText(216, 39), "");
}

TEST_F(DialogKit, EditFieldsTakeEveryCharacterOfTheCodePage) {
  std::string bytes;  // every defined character a one-line field can hold (no controls)
  for (int b = 0x20; b < 0x100; ++b) {
    // From 0x20 to 0xFF there are 224 bytes; without DEL and the five undefined ones 218 remain,
    // which is the 251 - 33 asserted below.
    if (b == 0x7F || !isDefinedCp1252(static_cast<std::uint8_t>(b))) continue;
    bytes.push_back(static_cast<char>(b));
  }
  ASSERT_EQ(bytes.size(), 251u - 33u);  // less the 32 controls below the blank and DEL
  auto* edit = qobject_cast<QLineEdit*>(dialog->control(200));
  edit->setFocus();
  edit->insert(fromCp1252(bytes));  // as a paste arrives, through the field's check
  // The limit of 400 lies above the 218 characters, so getText cuts nothing off and a missing
  // character would show.
  EXPECT_EQ(dialog->getText(200, 400), bytes);
  edit->insert(QString::fromUtf8("\u0141"));  // refused as a whole
  EXPECT_EQ(dialog->getText(200, 400), bytes);
}

TEST_F(DialogKit, TextLimitsHoldForTyping) {
  dialog->setTextLimit(202, 11);
  dialog->setFocus(202);
  QTest::keyClicks(dialog->control(202), "01.02.1960xyz");
  // The date takes 10 of the 11 places, so x still fits and y and z are refused.
  EXPECT_EQ(dialog->getText(202, 40), "01.02.1960x");

  dialog->setTextLimit(101, 5);  // a line end counts two, as it is handed out
  auto* note = qobject_cast<QPlainTextEdit*>(dialog->control(101));
  note->setFocus();
  QTest::keyClicks(note, "ab");
  QTest::keyClick(note, Qt::Key_Return);
  QTest::keyClicks(note, "cde");
  // "ab" counts 2 and the line end 2, which leaves one place of the 5 for c.
  EXPECT_EQ(dialog->getText(101, 400), "ab\r\nc");
}

TEST_F(DialogKit, SortedComboKeepsItsEditTextAndOrder) {
  // Set before the list is filled, so the check further down shows that adding items leaves the
  // typed text alone.
  dialog->setText(199, "getippt");
  for (const char* m : {"MEIER", "abel", "Zander",
                        "m\xFC"
                        "ller"})
    dialog->listAdd(199, m);
  ASSERT_EQ(dialog->listCount(199), 4);
  std::vector<std::string> items;
  for (int i = 0; i < 4; ++i) items.push_back(dialog->listItemText(199, i));
  // The order ignores case. Comparing bytes would put MEIER and Zander before abel, since capitals
  // have the lower codes.
  EXPECT_EQ(items, (std::vector<std::string>{"abel", "MEIER",
                                             "m\xFC"
                                             "ller",
                                             "Zander"}));
  EXPECT_EQ(dialog->getText(199, 39), "getippt");

  for (const char* s : {"Herrn", "Frau", "Firma"}) dialog->listAdd(216, s);  // unsorted
  EXPECT_EQ(dialog->listItemText(216, 0), "Herrn");
  EXPECT_EQ(dialog->listItemText(216, 2), "Firma");
  // Three items were added, so index 3 is one past the end and gives an empty text.
  EXPECT_EQ(dialog->listItemText(216, 3), "");

  auto* combo = qobject_cast<QComboBox*>(dialog->control(216));
  combo->setCurrentIndex(1);
  // setCurrentIndex alone does not send activated, which Qt keeps for a choice by the user, so the
  // test emits it itself.
  emit combo->activated(1);  // what a choice from the opened list sends
  EXPECT_TRUE(hasCommand(seen, 216, notify::kSelChange));
  EXPECT_EQ(dialog->getText(216, 39), "Frau");

  dialog->setText(199, "");
  dialog->setFocus(199);
  QTest::keyClicks(dialog->control(199), "ME");
  EXPECT_EQ(dialog->getText(199, 39), "ME");  // not completed to MEIER behind the user's back

  dialog->listClear(199);
  EXPECT_EQ(dialog->listCount(199), 0);

  for (const char* r : {"gleich", "kleiner",
                        "gr\xF6\xDF"
                        "er"})
    dialog->listAdd(399, r);                // drop-down list
  // A plain QComboBox makes the first item added to an empty list its current one, which would
  // look like a choice nobody made.
  EXPECT_EQ(dialog->listCurrent(399), -1);  // filling chooses nothing
  EXPECT_EQ(dialog->getText(399, 20), "");
  dialog->listSetCurrent(399, 2);
  EXPECT_EQ(dialog->getText(399, 20),
            "gr\xF6\xDF"
            "er");
}

// Adding many items at once gives what adding them one by one gives: the same order (equal
// items in the order they came, after those already there), the same choice and edit text.
TEST_F(DialogKit, AddingAllAtOnceEqualsAddingOneByOne) {
  using Items = std::vector<std::string>;
  // `before` is put in item by item in both runs; only the way `added` follows differs.
  struct Case {
    const char* what;
    Items before, added;
  } cases[] = {
      {"into an empty list", {}, {"beta", "Alpha", "alpha", "ALPHA", "gamma", "\xC4rger", ""}},
      {"behind the items there", {"abel", "Meier"}, {"meier", "Zander", "Zorn"}},
      {"among the items there", {"Berg", "meier", "Ypsilon"}, {"MEIER", "anton", "Berg", "zeh"}},
      {"in many runs", {}, {"d", "C", "b", "A", "e", "a", "B", "c", "a"}},
      {"nothing", {"eins"}, {}},
  };
  // Control 95 is a list box and 199 a combo box, so both kinds of list go through the same cases.
  auto* list = qobject_cast<QListWidget*>(dialog->control(95));
  auto itemsOf = [this](int id) {
    Items items;
    for (int i = 0; i < dialog->listCount(id); ++i) items.push_back(dialog->listItemText(id, i));
    return items;
  };
  for (const Case& c : cases) {
    for (bool sorted : {true, false}) {
      SCOPED_TRACE(std::string(c.what) + (sorted ? ", sorted" : ", unsorted"));
      // The order is switched through the property on the same two controls, so one dialog serves
      // both the sorted and the unsorted runs.
      list->setProperty("sorted", sorted);
      dialog->control(199)->setProperty("sorted", sorted);
      struct Outcome {
        Items combo, lines;
        int comboCurrent, lineCurrent;
        std::string editText;
        bool operator==(const Outcome&) const = default;
      };
      // Empties both lists and builds them anew, then returns what can be seen of them. Because of
      // the clearing, the second run does not depend on the first.
      auto fill = [&](bool atOnce) {
        for (int id : {199, 95}) {
          dialog->listClear(id);
          for (const std::string& item : c.before) dialog->listAdd(id, item);
        }
        // The edit text and the chosen line are set after `before` and ahead of `added`, so that
        // the adding under test has something it could disturb.
        dialog->setText(199, "getippt");
        if (!c.before.empty()) dialog->listSetCurrent(95, 0);  // the first line chosen
        for (int id : {199, 95}) {
          if (atOnce) {
            dialog->listAddAll(id, c.added);
          } else {
            for (const std::string& item : c.added) dialog->listAdd(id, item);
          }
        }
        return Outcome{itemsOf(199), itemsOf(95), dialog->listCurrent(199), dialog->listCurrent(95),
                       dialog->getText(199, 39)};
      };
      // Adding one by one is the yardstick; the result of listAddAll is compared with it field by
      // field, so a failure names the part that differs.
      const Outcome single = fill(false);
      const Outcome all = fill(true);
      EXPECT_EQ(all.combo, single.combo);
      EXPECT_EQ(all.lines, single.lines);
      EXPECT_EQ(all.comboCurrent, single.comboCurrent);
      EXPECT_EQ(all.lineCurrent, single.lineCurrent);
      EXPECT_EQ(all.editText, "getippt");
      if (!c.before.empty()) {
        // The choice belongs to the item, not to the index. With Berg chosen at 0 and anton sorted
        // in ahead of it, the current index has to move to 1 and still name Berg.
        EXPECT_EQ(dialog->listItemText(95, all.lineCurrent), c.before[0]);
      }
      // The listAddAll run came last, so these are the lines it left. Each needs an icon, even one
      // without a marker, to keep the texts aligned.
      for (int i = 0; i < list->count(); ++i) EXPECT_FALSE(list->item(i)->icon().isNull()) << i;
    }
  }
  list->setProperty("sorted", false);
  dialog->control(199)->setProperty("sorted", true);
}

TEST_F(DialogKit, ListBoxSelectionAndDoubleClick) {
  dialog->listAdd(95, "Meier / Anna / ", "bnotiz");
  dialog->listAdd(95, "Schulz / Bernd / ");
  EXPECT_EQ(dialog->listCurrent(95), -1);  // nothing selected after filling
  auto* list = qobject_cast<QListWidget*>(dialog->control(95));
  ASSERT_NE(list, nullptr);
  // Both lines keep room for the marker, so their texts start at one x.
  EXPECT_FALSE(list->item(0)->icon().isNull());
  EXPECT_FALSE(list->item(1)->icon().isNull());

  // visualItemRect answers in coordinates of the viewport, and the viewport is also the widget
  // that takes the mouse events, so the clicks below go there and not to the list.
  const QRect second = list->visualItemRect(list->item(1));
  QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, second.center());
  QTest::mouseDClick(list->viewport(), Qt::LeftButton, {}, second.center());
  EXPECT_EQ(dialog->listCurrent(95), 1);
  EXPECT_TRUE(hasCommand(seen, 95, notify::kDoubleClick));
  EXPECT_EQ(dialog->listItemText(95, 1), "Schulz / Bernd / ");
}

TEST_F(DialogKit, ClickOnALabelWithACommandSendsIt) {
  QTest::mouseClick(dialog->control(100), Qt::LeftButton);
  // The label's own id is 100; the command it sends carries another one, 700.
  EXPECT_EQ(commandsOf(seen), (std::vector<int>{700}));
}

TEST_F(DialogKit, PostedCommandsAndMessagesArriveAfterTheCurrentOne) {
  Message press;
  press.kind = MessageKind::kMouseDown;
  // Three different kinds are posted in a row to show that they share one queue and keep their
  // order.
  dialog->post(press);
  dialog->postCommand(254);
  dialog->postMessage(699, 7, 8);
  // Nothing may reach the procedure inside the posting calls; delivery begins with
  // processPendingMessages.
  EXPECT_TRUE(commandsOf(seen).empty());
  processPendingMessages();
  // size() is unsigned, so with fewer than three messages the subtraction below would wrap round
  // to a huge index.
  ASSERT_GE(seen.size(), 3u);
  EXPECT_EQ(seen[seen.size() - 3].kind, MessageKind::kMouseDown);
  const Message& user = seen.back();
  EXPECT_EQ(user.kind, MessageKind::kUser);
  EXPECT_EQ(user.id, 699);
  EXPECT_EQ(user.wParam, 7);
  EXPECT_EQ(user.lParam, 8);
  EXPECT_EQ(commandsOf(seen), (std::vector<int>{254}));
}

TEST_F(DialogKit, ScrollBarAsksTheProcedureAndMovesOnlyWhenTold) {
  dialog->scrollSetRange(631, 0, 100);
  dialog->scrollSetPos(631, 10);
  auto* bar = qobject_cast<QScrollBar*>(dialog->control(631));
  // Acts like a click beside the thumb, one page onwards.
  bar->triggerAction(QAbstractSlider::SliderPageStepAdd);
  ASSERT_EQ(seen.back().kind, MessageKind::kScroll);
  EXPECT_EQ(seen.back().id, 631);
  EXPECT_EQ(seen.back().code, scroll::kPageDown);
  // The recorder did not react to the request, so the position is still 10. A bar that moved by
  // itself would be a page further.
  EXPECT_EQ(dialog->scrollPos(631), 10);
  dialog->scrollSetPos(631, 30);
  EXPECT_EQ(dialog->scrollPos(631), 30);

  // Dragging the thumb: track messages while it moves, its position when it is let go.
  bar->setSliderDown(true);
  bar->setSliderPosition(40);
  // While the thumb is held, the message carries the place it was dragged to, 40, whereas
  // scrollPos still gives the 30 set by the program.
  EXPECT_EQ(seen.back().code, scroll::kThumbTrack);
  EXPECT_EQ(seen.back().x, 40);
  EXPECT_EQ(dialog->scrollPos(631), 30);
  // Letting go sends the final message with the same 40; moving the bar there is again left to the
  // procedure.
  bar->setSliderDown(false);
  EXPECT_EQ(seen.back().code, scroll::kThumbPosition);
  EXPECT_EQ(seen.back().x, 40);
}

TEST_F(DialogKit, EnableShowAndIconsByIdAndUnknownIdsAreHarmless) {
  // Taken before hiding: a layout normally gives the room of a hidden control to its neighbours,
  // and here the place must stay reserved.
  const QRect before = dialog->control(631)->geometry();
  dialog->setVisible(631, false);
  EXPECT_FALSE(dialog->isVisible(631));
  EXPECT_EQ(dialog->control(631)->sizePolicy().retainSizeWhenHidden(), true);  // keepPlace
  EXPECT_EQ(dialog->control(631)->geometry(), before);
  dialog->setVisible(631, true);
  EXPECT_TRUE(dialog->isVisible(631));
  dialog->setEnabled(200, false);
  EXPECT_FALSE(dialog->isEnabled(200));

  dialog->setIcon(647, "bnotiz");
  auto* label = qobject_cast<QLabel*>(dialog->control(647));
  // The size is taken without the screen's scale factor, so 14 by 14 also holds where the pixmap
  // has more real pixels.
  EXPECT_EQ(label->pixmap().deviceIndependentSize().toSize(), QSize(14, 14));
  dialog->setIcon(647, "");
  EXPECT_TRUE(label->pixmap().isNull());

  EXPECT_FALSE(dialog->hasControl(9999));
  // These calls have no result to check; the test passes if they do nothing and return. Queries
  // answer with a neutral value such as -1.
  dialog->setText(9999, "x");
  dialog->setChecked(9999, true);
  dialog->listAdd(9999, "x");
  EXPECT_EQ(dialog->listCurrent(9999), -1);
}

TEST(DialogModal, ReturnsTheResultTheProcedureEndsItWith) {
  Messages seen;
  const int result = Dialog::runModal("KITTEST", nullptr, [&seen](Dialog& d, const Message& m) {
    // Only kInit and clicks are kept, so focus and other messages do not upset the exact count
    // below.
    if (m.kind == MessageKind::kInit ||
        (m.kind == MessageKind::kCommand && m.code == notify::kClicked)) {
      seen.push_back(m);
    }
    // A posted command waits until the dialog handles its messages, so end() is called from a
    // command and not during initialisation.
    if (m.kind == MessageKind::kInit) d.postCommand(1);
    if (m.kind == MessageKind::kCommand && m.id == 1) d.end(42);
    return 0;
  });
  EXPECT_EQ(result, 42);
  ASSERT_EQ(seen.size(), 2u);
  EXPECT_EQ(seen[0].kind, MessageKind::kInit);
  EXPECT_EQ(seen[1].id, 1);
}

TEST(DialogModal, HasTheButtonsOfADialogAndOpensWhollyOnTheScreen) {
  Qt::WindowFlags flags;
  QSize minimum, maximum;
  QRect frame, screen;
  Dialog::runModal("KITTEST", nullptr, [&](Dialog& d, const Message& m) {
    if (m.kind == MessageKind::kInit) {
      // The zero timer fires only after kInit has returned and the dialog's loop runs, so the
      // values are those of the opened window. They are copied to the locals outside, which
      // outlive the dialog. With the widget as context, the timer lapses if the widget goes first.
      QTimer::singleShot(0, d.widget(), [&d, &flags, &minimum, &maximum, &frame, &screen] {
        QWidget* w = d.widget();
        flags = w->windowFlags();
        minimum = w->minimumSize();
        maximum = w->maximumSize();
        frame = w->frameGeometry();
        screen = w->screen()->availableGeometry();
        d.end(1);
      });
    }
    return 0;
  });
  EXPECT_TRUE(flags.testFlag(Qt::WindowCloseButtonHint));
  EXPECT_FALSE(flags.testFlag(Qt::WindowMinimizeButtonHint));
  EXPECT_FALSE(flags.testFlag(Qt::WindowMaximizeButtonHint));
  // A fixed size shows in equal lower and upper bounds.
  EXPECT_EQ(minimum, maximum);  // not resizable, so there is nothing to maximize either
  EXPECT_TRUE(screen.contains(frame)) << frame.x() << "," << frame.y();
}

TEST(DialogModal, AProcedureKeepsItsOwnStateFromMessageToMessage) {
  const int result =
      Dialog::runModal("KITTEST", nullptr, [count = 0](Dialog& d, const Message& m) mutable {
        // The initial post starts a chain: commands one and two raise count to 1 and 2 and post
        // again, the third makes it 3 and ends the dialog. If the kit called a fresh copy of the
        // procedure for each message, count would never get past 1 and the dialog would not end.
        if (m.kind == MessageKind::kInit) d.postCommand(1);
        if (m.kind == MessageKind::kCommand && m.id == 1 && ++count < 3) d.postCommand(1);
        if (count == 3) d.end(count);
        return 0;
      });
  EXPECT_EQ(result, 3);
}

TEST(DialogModal, OwnerIsDisabledWhileItRuns) {
  Messages ownerSeen;
  auto owner = Dialog::createModeless("KITTEST", nullptr, recorder(ownerSeen));
  ASSERT_NE(owner, nullptr);
  // Starts as true, so the check below also fails if the procedure never gets to the command.
  bool ownerEnabledInside = true;
  const int result = Dialog::runModal("KITTEST", owner.get(), [&](Dialog& d, const Message& m) {
    if (m.kind == MessageKind::kInit) d.postCommand(275);
    if (m.kind == MessageKind::kCommand && m.id == 275) {
      // Read while the modal dialog is still open; after runModal has returned the owner is
      // enabled again, as the last check demands.
      ownerEnabledInside = owner->widget()->isEnabled();
      d.end(1);
    }
    return 0;
  });
  EXPECT_EQ(result, 1);
  EXPECT_FALSE(ownerEnabledInside);
  EXPECT_TRUE(owner->widget()->isEnabled());
}

TEST(DialogModal, NestedModalDialogsReturnInOrder) {
  std::vector<int> results;
  Dialog::runModal("KITTEST", nullptr, [&](Dialog& d, const Message& m) {
    if (m.kind == MessageKind::kInit) d.postCommand(500);
    if (m.kind == MessageKind::kCommand && m.id == 500) {
      // The inner dialog runs inside the outer one's command handler. runModal returns here only
      // after inner.end(7), so the 7 is stored before the outer dialog is ended.
      results.push_back(Dialog::runModal("KITTEST", &d, [](Dialog& inner, const Message& im) {
        if (im.kind == MessageKind::kInit) inner.postCommand(2);
        if (im.kind == MessageKind::kCommand && im.id == 2) inner.end(7);
        return 0;
      }));
      d.end(8);
    }
    return 0;
  });
  EXPECT_EQ(results, (std::vector<int>{7}));
}

TEST(DialogTemplates, AMissingTemplateGivesNoWindow) {
  // A caller learns from -1, or from the null pointer of createModeless, that no window was
  // opened, and has to check for it before using the dialog.
  EXPECT_EQ(Dialog::runModal("GIBTESNICHT", nullptr, [](Dialog&, const Message&) { return 0; }),
            -1);
  EXPECT_EQ(
      Dialog::createModeless("GIBTESNICHT", nullptr, [](Dialog&, const Message&) { return 0; }),
      nullptr);
}

TEST(DialogLifetime, DestroyInsideItsOwnProcedureIsSafe) {
  Messages seen;
  auto dialog = Dialog::createModeless("KITTEST", nullptr, [&seen](Dialog& d, const Message& m) {
    seen.push_back(m);
    if (m.kind == MessageKind::kCommand && m.id == 108) {
      // Only the window goes. The Dialog object belongs to the unique_ptr outside and lives on, so
      // `d` can still be called in the rest of the procedure.
      d.destroy();
      d.setText(200, "nach dem Ende");  // a dead handle ignores calls
    }
    return 0;
  });
  ASSERT_NE(dialog, nullptr);
  QTest::mouseClick(dialog->control(250), Qt::LeftButton);
  dialog->postCommand(108);
  processPendingMessages();
  EXPECT_FALSE(dialog->alive());
  // kDestroy is the last message: after it the procedure hears nothing more, not even for the
  // setText that followed.
  EXPECT_EQ(seen.back().kind, MessageKind::kDestroy);
  EXPECT_EQ(dialog->widget(), nullptr);
  EXPECT_EQ(dialog->getText(200, 10), "");
}

TEST(DialogLifetime, AnOwnedWindowGoesWithItsOwner) {
  Messages ownerSeen, childSeen;
  auto owner = Dialog::createModeless("KITTEST", nullptr, recorder(ownerSeen));
  auto child = Dialog::createModeless("KITPAINT", owner.get(), recorder(childSeen));
  ASSERT_NE(child, nullptr);
  // The child has an owner but is still a window of its own, not a control inside the owner.
  EXPECT_TRUE(child->widget()->isWindow());
  EXPECT_TRUE(child->widget()->isVisible());
  owner->destroy();
  EXPECT_FALSE(child->widget()->isVisible());  // at once, before the windows are deleted
  processPendingMessages();
  // Qt holds deleteLater() deletions back until control returns to an event loop, and none is
  // running in this test, so they are delivered by hand before alive() is asked.
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_FALSE(child->alive());
  ASSERT_FALSE(childSeen.empty());
  EXPECT_EQ(childSeen.back().kind, MessageKind::kDestroy);
}

TEST(DialogPainting, ThePaintHookDrawsBelowTheControlsAndMouseMessagesArriveInClientCoordinates) {
  Messages seen;
  auto pictureWindow = Dialog::createModeless("KITPAINT", nullptr, recorder(seen));
  ASSERT_NE(pictureWindow, nullptr);
  int paints = 0;
  pictureWindow->setPaintHook([&paints](QPainter&) { ++paints; });
  QWidget* w = pictureWindow->widget();
  w->resize(120, 80);
  // grab() paints the widget at once into a pixmap, so the hook runs without waiting for a paint
  // event from the screen.
  const QImage drawn = w->grab().toImage();
  // Qt may paint more than once, so only the fact that the hook ran is checked, not a count.
  EXPECT_GT(paints, 0);
  EXPECT_FALSE(drawn.isNull());

  QTest::mousePress(w, Qt::LeftButton, {}, QPoint(10, 20));
  QTest::mouseRelease(w, Qt::LeftButton, {}, QPoint(30, 40));
  ASSERT_GE(seen.size(), 2u);
  // Counted from the end, because kInit and possibly other messages stand before the press and the
  // release.
  const Message& down = seen[seen.size() - 2];
  EXPECT_EQ(down.kind, MessageKind::kMouseDown);
  EXPECT_EQ(down.x, 10);
  EXPECT_EQ(down.y, 20);
  EXPECT_EQ(seen.back().kind, MessageKind::kMouseUp);
  EXPECT_EQ(seen.back().x, 30);
}

}  // namespace
}  // namespace venra::platform
