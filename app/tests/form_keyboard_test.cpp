// The form's keyboard and menu state: Tab walks the fields in form order, the menus carry
// their accelerators, Enter and Escape run no command; the start shows the index marker and the
// all-letters tab; help opens the index.
#include <gtest/gtest.h>

#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>

#include "app/form_display.h"
#include "app/tests/form_fixture.h"
#include "platform/help.h"

namespace venra::app::test {
namespace {

// Whether the control shows an icon drawn over it.
bool showsMarker(QWidget* window, int id) {
  // A missing control gives false here, the same answer as a control without a marker.
  auto* host = qobject_cast<QWidget*>(objectById(window, id));
  if (host == nullptr) return false;
  auto* overlay = host->findChild<QLabel*>(platform::kIconOverlayName);
  // The overlay label may exist while it is hidden or holds no picture, so its presence alone
  // proves nothing. Qt reports it visible only while its parents are shown too.
  return overlay != nullptr && overlay->isVisible() && !overlay->pixmap().isNull();
}

// Some widget must have the focus before this is called. The ASSERT leaves only this helper, not
// the calling test. Both events are delivered directly, and posted commands are drained before
// returning, so callers can check the result at once.
void sendKey(int key) {
  QWidget* target = QApplication::focusWidget();
  ASSERT_NE(target, nullptr);
  QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier);
  QApplication::sendEvent(target, &press);
  QKeyEvent release(QEvent::KeyRelease, key, Qt::NoModifier);
  QApplication::sendEvent(target, &release);
  platform::processPendingMessages();
}

using FormKeyboardTest = FormTest;

TEST_F(FormKeyboardTest, StartShowsTheMarkerOfIndexZeroAndTheAllLettersTab) {
  open();
  EXPECT_TRUE(dialog().isChecked(form::kIndexNachname));
  EXPECT_TRUE(showsMarker(window(), form::kLabelNachname));
  EXPECT_FALSE(showsMarker(window(), form::kLabelPlzOrt));
  EXPECT_FALSE(showsMarker(window(), form::kLabelMatchcode));
  EXPECT_EQ(shown(form::kLabelNachname), "Nachname");  // the marker leaves the name
  EXPECT_TRUE(dialog().isChecked(form::kAllTab));

  // The marker belongs to one index at a time: it has to leave the name label when it appears on
  // the matchcode label.
  click(form::kIndexMatchcode);
  EXPECT_FALSE(showsMarker(window(), form::kLabelNachname));
  EXPECT_TRUE(showsMarker(window(), form::kLabelMatchcode));
  click(form::kFirstTab);
  EXPECT_TRUE(dialog().isChecked(form::kFirstTab));
  EXPECT_FALSE(dialog().isChecked(form::kAllTab));
}

TEST_F(FormKeyboardTest, TabWalksTheFieldsInFormOrder) {
  open();
  dialog().show();
  window()->activateWindow();
  dialog().setFocus(199);
  platform::processPendingMessages();
  ASSERT_EQ(dialog().focusId(), 199);
  // Each Tab starts from the field the previous one reached, so one wrong stop shifts the rest.
  // 216 comes directly after 199, and 203, which shows the age, is no stop.
  const int order[] = {216, 200, 201, 202, 204, 205, 206, 207,
                       208, 209, 210, 211, 212, 213, 214, 215};
  for (int id : order) {
    sendKey(Qt::Key_Tab);
    EXPECT_EQ(dialog().focusId(), id);
  }
}

// Nothing is stored beforehand, so a count of 0 rules out a save by either key, and the name still
// standing in its field rules out a clearing. The boxes are installed before the form opens, so
// they also record any message from the start.
TEST_F(FormKeyboardTest, EnterAndEscapeRunNoCommand) {
  platform::ScriptedMessageBoxes boxes;
  open();
  dialog().show();
  window()->activateWindow();
  type(199, "KUNDE");
  type(200, "Meier");
  dialog().setFocus(200);
  platform::processPendingMessages();
  sendKey(Qt::Key_Return);
  sendKey(Qt::Key_Escape);
  EXPECT_TRUE(boxes.texts().empty());
  EXPECT_TRUE(dialog().alive());
  EXPECT_EQ(shown(200), "Meier");
  EXPECT_EQ(count(), 0);
}

TEST_F(FormKeyboardTest, MenusCarryTheirAccelerators) {
  open();
  auto* bar = window()->findChild<QMenuBar*>();
  ASSERT_NE(bar, nullptr);
  std::vector<std::string> titles;
  for (QAction* action : bar->actions()) titles.push_back(action->text().toStdString());
  EXPECT_EQ(titles, (std::vector<std::string>{"&Datei", "&Bearbeiten", "&Index", "&Einstellungen",
                                              "Bild ein&fangen"}));
  // Qt takes the letter after '&' in an action's text as its accelerator key.
  for (int id : {form::kCopy, form::kExit, form::kPastePicture}) {
    auto* action = byId<QAction>(window(), id);
    ASSERT_NE(action, nullptr) << id;
    EXPECT_TRUE(action->text().contains('&')) << id;
  }
  // Labels 101 and 108 share their ids with menu items; labelling them leaves the items alone.
  EXPECT_EQ(byId<QAction>(window(), form::kInfo)->text().toStdString(), "Info");
  EXPECT_EQ(byId<QAction>(window(), form::kExit)->text().toStdString(), "&Beenden");
  // byId<QAction> picks the menu item by its type, while shown() reads the label with the same id,
  // so the two texts can differ.
  EXPECT_EQ(shown(form::kExit), "BTX");
}

TEST_F(FormKeyboardTest, HelpButtonOpensTheHelpIndex) {
  // The scripted help has to exist before the click, because it records the request that the
  // button sends.
  platform::ScriptedHelp help;
  open();
  click(form::kHelp);
  ASSERT_EQ(help.calls().size(), 1u);
  EXPECT_EQ(help.calls()[0].command, platform::kHelpIndex);
}

}  // namespace
}  // namespace venra::app::test
