// The form's keys, pressed as a user presses them with the focus in a field: each runs its
// command (and its menu item shows it), "/" types itself into a field and opens the search
// elsewhere, Alt with a letter chooses its letter tab.
#include "app/form_keys.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QTest>

#include "app/tests/form_fixture.h"
#include "platform/help.h"

namespace venra::app::test {
namespace {

class FormKeysTest : public FormTest {
 protected:
  void SetUp() override {
    FormTest::SetUp();
    store({"KUNDE", "Adler", "Eva", "10115", ""});
    store({"KUNDE", "Berger", "Jo", "20095", ""});
    store({"KUNDE", "Meier", "Max", "30159", ""});
    open();
    form().storeDialogs.list = [this](MainForm&) { opened_.push_back("list"); };
    form().storeDialogs.quickSearch = [this](MainForm&) { opened_.push_back("search"); };
    dialog().show();
    window()->activateWindow();
    EXPECT_TRUE(QTest::qWaitForWindowActive(window(), 2000));
  }
  // Presses the keys with the focus in the field with that id.
  void press(const char* keys, int field = 200) {
    dialog().setFocus(field);
    platform::processPendingMessages();
    const QKeySequence sequence(keys);
    QTest::keyClick(QApplication::focusWidget(), sequence[0].key(), sequence[0].keyboardModifiers());
    platform::processPendingMessages();
  }
  std::vector<std::string> opened_;
};

TEST_F(FormKeysTest, PagingKeysStepThroughTheIndexEvenFromAField) {
  press("Ctrl+Home");
  EXPECT_EQ(shown(200), "Adler");
  press("PgDown");
  EXPECT_EQ(shown(200), "Berger");
  press("Ctrl+End");
  EXPECT_EQ(shown(200), "Meier");
  press("PgUp");
  EXPECT_EQ(shown(200), "Berger");
}

TEST_F(FormKeysTest, CommandKeysRunTheirCommands) {
  {
    platform::ScriptedMessageBoxes boxes;  // No to every question
    press("Ctrl+Home");
    press("Ctrl+Del");
    press("Ctrl+N");
    dialog().setText(199, "");
    press("Ctrl+S");
    EXPECT_EQ(boxes.texts(),
              (std::vector<std::string>{"M\xf6" "chten Sie diesen Datensatz l\xf6schen?",
                                        "M\xf6" "chten Sie den aktuellen Datensatz abgespeichern ?",
                                        "Sie m\xfcssen einen Matchcode angeben!"}));
  }
  EXPECT_EQ(count(), 3);  // nothing deleted
  press("Ctrl+L");
  press("Ctrl+F");
  EXPECT_EQ(opened_, (std::vector<std::string>{"list", "search"}));
  platform::ScriptedHelp help;
  press("F1");
  EXPECT_EQ(help.calls().size(), 1u);
}

TEST_F(FormKeysTest, SlashTypesIntoAFieldAndSearchesElsewhere) {
  press("/", 206);
  EXPECT_EQ(shown(206), "/");
  EXPECT_TRUE(opened_.empty());
  QWidget* button = qobject_cast<QWidget*>(objectById(window(), form::kNext));
  button->setFocus();
  QTest::keyClick(button, Qt::Key_Slash);
  platform::processPendingMessages();
  EXPECT_EQ(opened_, (std::vector<std::string>{"search"}));
}

TEST_F(FormKeysTest, AltWithALetterChoosesItsTab) {
  press("Alt+M");
  EXPECT_TRUE(dialog().isChecked(813));
  EXPECT_EQ(shown(200), "Meier");
  press("Alt+Shift+B");  // Alt+B opens the menu "&Bearbeiten"
  EXPECT_TRUE(dialog().isChecked(802));
  EXPECT_EQ(shown(200), "Berger");
}

TEST_F(FormKeysTest, MenusShowTheKeys) {
  for (const CommandKey& key : formCommandKeys()) {
    auto* action = byId<QAction>(window(), key.id);
    if (action == nullptr) continue;  // a button's key: its tooltip tells it
    EXPECT_TRUE(action->shortcuts().contains(QKeySequence(QString::fromUtf8(key.keys.data(),
                                                                           key.keys.size()))))
        << key.id;
  }
  EXPECT_EQ(byId<QAction>(window(), form::kSave)->shortcut().toString(), "Ctrl+S");
  EXPECT_EQ(byId<QAction>(window(), form::kQuickSearch)->shortcut().toString(), "Ctrl+F");
  EXPECT_EQ(byId<QAction>(window(), form::kExit)->shortcut().toString(), "Ctrl+Q");
  const QString tip = qobject_cast<QWidget*>(objectById(window(), form::kNext))->toolTip();
  EXPECT_TRUE(tip.contains(QKeySequence("PgDown").toString(QKeySequence::NativeText)))
      << tip.toStdString();
}

}  // namespace
}  // namespace venra::app::test
