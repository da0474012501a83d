// The free fields' actions on the real form: a field named E-Mail offers "E-Mail schreiben" in
// its context menu and on a double click with Ctrl, and hands the exact address to the opener;
// a value that is no address says so and opens nothing.
#include <gtest/gtest.h>

#include <QLineEdit>
#include <QMenu>
#include <QTest>
#include <QTimer>

#include "app/contact_actions.h"
#include "app/form_contact.h"
#include "app/tests/form_fixture.h"
#include "platform/url_opener.h"

namespace venra::app::test {
namespace {

constexpr int kMailField = 209;   // free field 3 (entry 9)
constexpr int kPhoneField = 207;  // "Telefon1"

class FormContactTest : public FormTest {
 protected:
  void SetUp() override {
    FormTest::SetUp();
    ASSERT_EQ(readSettings(), 1);
    setFieldName(programSettings().block, 9, "E-Mail");
    ASSERT_TRUE(writeSettings());
    open();
    dialog().show();
  }
  QLineEdit* field(int id) { return byId<QLineEdit>(window(), id); }
  // Opens the field's context menu and chooses its first entry; that entry's text.
  QString chooseFirstMenuEntry(int id) {
    QString text;
    QTimer::singleShot(0, [&] {
      auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
      ASSERT_NE(menu, nullptr);
      text = menu->actions().front()->text();
      menu->setActiveAction(menu->actions().front());
      QTest::keyClick(menu, Qt::Key_Return);
    });
    QLineEdit* edit = field(id);
    emit edit->customContextMenuRequested(QPoint(2, 2));
    platform::processPendingMessages();
    return text;
  }
};

TEST_F(FormContactTest, MailAndCallOpenTheExactAddress) {
  platform::ScriptedUrlOpener opener;
  type(kMailField, "anna.meier@example.de");
  type(kPhoneField, "030 / 12 3");
  EXPECT_EQ(chooseFirstMenuEntry(kMailField), "E-Mail schreiben");
  QTest::mouseDClick(field(kPhoneField), Qt::LeftButton, Qt::ControlModifier);
  platform::processPendingMessages();
  EXPECT_EQ(opener.urls(), (std::vector<std::string>{"mailto:anna.meier@example.de", "tel:030123"}));
}

TEST_F(FormContactTest, AValueThatIsNoAddressSaysWhyAndOpensNothing) {
  platform::ScriptedUrlOpener opener;
  platform::ScriptedMessageBoxes boxes;
  type(kMailField, "bei Anna fragen");
  QTest::mouseDClick(field(kMailField), Qt::LeftButton, Qt::ControlModifier);
  platform::processPendingMessages();
  EXPECT_TRUE(opener.urls().empty());
  EXPECT_EQ(boxes.texts(),
            (std::vector<std::string>{"\x84" "bei Anna fragen\x93 ist keine E-Mail-Adresse."}));
  // A field whose name offers nothing keeps the usual menu and ignores Ctrl with a double click.
  type(210, "www.example.de");  // "Telefax"
  QTest::mouseDClick(field(210), Qt::LeftButton, Qt::ControlModifier);
  platform::processPendingMessages();
  EXPECT_TRUE(opener.urls().empty());
  EXPECT_EQ(field(210)->contextMenuPolicy(), Qt::DefaultContextMenu);
}

TEST_F(FormContactTest, AFailingOpenerIsReported) {
  platform::ScriptedUrlOpener opener(false);
  platform::ScriptedMessageBoxes boxes;
  type(kPhoneField, "0171 1234567");
  QTest::mouseDClick(field(kPhoneField), Qt::LeftButton, Qt::ControlModifier);
  platform::processPendingMessages();
  EXPECT_EQ(opener.urls(), (std::vector<std::string>{"tel:01711234567"}));
  EXPECT_EQ(boxes.texts(), (std::vector<std::string>{kNoOpenerText}));
}

}  // namespace
}  // namespace venra::app::test
