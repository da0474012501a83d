// Every window the program is built from, each template as it stands, on a real X server at the
// screen size and scale factor the test is run with (VENRA_XVFB_SCREEN, QT_SCALE_FACTOR):
//   - it opens wholly on the screen, and each of its controls can be reached (seen, or scrolled
//     to);
//   - it can be worked with the keyboard alone: Tab reaches every control that takes input,
//     Space presses a focused button, Enter in a field sends the window's default command.
// A picture of each goes to build/screenshots/, named after the screen and the scale factor.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAbstractSpinBox>
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QScreen>
#include <QScrollArea>
#include <QTest>
#include <QTextEdit>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "app/tests/form_fixture.h"
#include "platform/dialog.h"
#include "platform/screenshot.h"

namespace venra::app::test {
namespace {

// Every template linked into the program (and this test), by the name the kit opens it with.
std::vector<std::string> templateNames() {
  std::vector<std::string> names;
  for (const QString& file : QDir(":/templates").entryList({"*.ui"}, QDir::Files, QDir::Name))
    names.push_back(file.chopped(3).toUpper().toStdString());
  return names;
}

std::string screenName() {
  const char* screen = std::getenv("VENRA_XVFB_SCREEN");
  const char* scale = std::getenv("QT_SCALE_FACTOR");
  std::string name = screen != nullptr ? screen : "1280x1024x24";
  name = name.substr(0, name.rfind('x'));
  return name + "-scale-" + (scale != nullptr ? scale : "1");
}

std::string shoot(QWidget* window, const std::string& name) {
  platform::processPendingMessages();
  std::filesystem::create_directories(VENRA_SCREENSHOT_DIR);
  return platform::saveWindowPng(
      window, std::string(VENRA_SCREENSHOT_DIR) + "/every-dialog-" + screenName() + "-" + name +
                  ".png");
}

// Controls that take input and the keyboard can reach: buttons, fields, lists, boxes.
bool takesInput(QWidget* widget, QWidget* window) {
  if (!widget->isVisibleTo(window) || !widget->isEnabled()) return false;
  if (!(widget->focusPolicy() & Qt::TabFocus) || widget->focusProxy() != nullptr) return false;
  // The parts of a combo box or spin box are the box's own.
  for (QWidget* up = widget->parentWidget(); up != nullptr && up != window; up = up->parentWidget())
    if (qobject_cast<QComboBox*>(up) != nullptr || qobject_cast<QAbstractSpinBox*>(up) != nullptr)
      return false;
  return qobject_cast<QAbstractButton*>(widget) != nullptr ||
         qobject_cast<QLineEdit*>(widget) != nullptr ||
         qobject_cast<QComboBox*>(widget) != nullptr ||
         qobject_cast<QAbstractItemView*>(widget) != nullptr ||
         qobject_cast<QAbstractSpinBox*>(widget) != nullptr ||
         qobject_cast<QPlainTextEdit*>(widget) != nullptr ||
         qobject_cast<QTextEdit*>(widget) != nullptr;
}

std::vector<QWidget*> inputControls(QWidget* window) {
  std::vector<QWidget*> controls;
  for (QWidget* widget : window->findChildren<QWidget*>())
    if (takesInput(widget, window)) controls.push_back(widget);
  return controls;
}

QWidget* focused(QWidget* window) {
  QWidget* focus = QApplication::focusWidget();
  if (focus == nullptr || !window->isAncestorOf(focus)) return nullptr;
  return focus;
}

// The window lies wholly in the screen's free area, and every control is inside the window or
// inside a scroll area.
void expectFitsTheScreen(QWidget* window, const std::string& name) {
  const QRect area = window->screen()->availableGeometry();
  const QRect outer = window->frameGeometry();
  EXPECT_TRUE(area.contains(outer)) << name << ": window " << outer.x() << "," << outer.y() << " "
                                    << outer.width() << "x" << outer.height() << " on "
                                    << area.width() << "x" << area.height();
  const QRect inside = window->rect();
  for (QWidget* control : inputControls(window)) {
    bool scrolled = false;
    for (QWidget* up = control->parentWidget(); up != nullptr; up = up->parentWidget())
      scrolled = scrolled || qobject_cast<QScrollArea*>(up) != nullptr;
    const QRect at(control->mapTo(window, QPoint(0, 0)), control->size());
    EXPECT_TRUE(scrolled || inside.contains(at))
        << name << ": " << control->objectName().toStdString() << " lies outside the window";
  }
}

// Tab from the first control round the window: every input control is reached.
void expectTabReachesEverything(QWidget* window, const std::string& name) {
  const std::vector<QWidget*> controls = inputControls(window);
  if (controls.empty()) return;
  controls.front()->setFocus(Qt::TabFocusReason);
  platform::processPendingMessages();
  std::set<QWidget*> reached;
  for (std::size_t i = 0; i < 2 * controls.size() + 4; ++i) {
    QWidget* focus = focused(window);
    if (focus == nullptr) break;
    if (QWidget* proxyOwner = focus->parentWidget(); qobject_cast<QComboBox*>(proxyOwner))
      focus = proxyOwner;
    reached.insert(focus);
    QTest::keyClick(focus, Qt::Key_Tab);
  }
  // Buttons of one exclusive group (radio buttons, the letter tabs) are one stop, as everywhere:
  // Tab reaches the group, the arrow keys choose within it.
  std::set<QWidget*> groupsReached;
  for (QWidget* control : reached) {
    auto* button = qobject_cast<QAbstractButton*>(control);
    if (button != nullptr && button->autoExclusive()) groupsReached.insert(button->parentWidget());
  }
  for (QWidget* control : controls) {
    auto* button = qobject_cast<QAbstractButton*>(control);
    if (button != nullptr && button->autoExclusive()) {
      EXPECT_TRUE(groupsReached.count(button->parentWidget()) == 1)
          << name << ": Tab never reaches the group of " << control->objectName().toStdString();
      continue;
    }
    EXPECT_TRUE(reached.count(control) == 1)
        << name << ": Tab never reaches " << control->objectName().toStdString();
  }
}

// Space on each focused push button sends its command; Enter in a field sends command 1.
void expectSpaceAndEnterWork(QWidget* window, const std::vector<int>& commands,
                             const std::string& name) {
  for (QAbstractButton* button : window->findChildren<QAbstractButton*>()) {
    if (!takesInput(button, window) || !button->property("id").isValid()) continue;
    const int id = button->property("id").toInt();
    const std::size_t before = commands.size();
    button->setFocus(Qt::TabFocusReason);
    QTest::keyClick(button, Qt::Key_Space);
    platform::processPendingMessages();
    bool sent = false;
    for (std::size_t i = before; i < commands.size(); ++i) sent = sent || commands[i] == id;
    EXPECT_TRUE(sent) << name << ": Space on " << button->objectName().toStdString()
                      << " sends no command " << id;
  }
  for (QLineEdit* field : window->findChildren<QLineEdit*>()) {
    if (!takesInput(field, window)) continue;
    const std::size_t before = commands.size();
    field->setFocus(Qt::TabFocusReason);
    QTest::keyClick(field, Qt::Key_Return);
    platform::processPendingMessages();
    bool sent = false;
    for (std::size_t i = before; i < commands.size(); ++i) sent = sent || commands[i] == 1;
    EXPECT_TRUE(sent) << name << ": Enter in " << field->objectName().toStdString()
                      << " sends no command 1";
    break;  // one field tells it for the window
  }
}

class EveryDialog : public FormTest {};

TEST_F(EveryDialog, FitsTheScreenAndWorksByKeyboardAlone) {
  const std::vector<std::string> names = templateNames();
  ASSERT_GE(names.size(), 10u);
  int looked = 0;
  for (const std::string& name : names) {
    std::vector<int> commands;
    std::unique_ptr<platform::Dialog> dialog = platform::Dialog::createModeless(
        name, nullptr, [&commands](platform::Dialog&, const platform::Message& message) {
          if (message.kind == platform::MessageKind::kCommand) commands.push_back(message.id);
          return 0;
        });
    ASSERT_NE(dialog, nullptr) << name;
    QWidget* window = dialog->widget();
    // The hidden frame window and the frameless picture window are no dialogs a user works.
    if (window->windowFlags() & Qt::FramelessWindowHint || inputControls(window).empty()) {
      dialog->destroy();
      continue;
    }
    dialog->show();
    window->activateWindow();
    platform::processPendingMessages();
    EXPECT_TRUE(QTest::qWaitForWindowActive(window, 2000)) << name;
    ++looked;
    SCOPED_TRACE(name);
    expectFitsTheScreen(window, name);
    EXPECT_EQ(shoot(window, name), "");
    expectTabReachesEverything(window, name);
    expectSpaceAndEnterWork(window, commands, name);
    dialog->destroy();
    platform::processPendingMessages();
  }
  EXPECT_GE(looked, 10);
}

// The main form as the program opens it, on its database, fits too.
TEST_F(EveryDialog, TheFormFitsTheScreen) {
  store({"KUNDE", "M\xfcller", "Anna", "10115", "Notiz"});
  open();
  dialog().show();
  window()->activateWindow();
  EXPECT_TRUE(QTest::qWaitForWindowActive(window(), 2000));
  platform::processPendingMessages();
  expectFitsTheScreen(window(), "ADRESSENDB");
  EXPECT_EQ(shoot(window(), "form"), "");
}

}  // namespace
}  // namespace venra::app::test
