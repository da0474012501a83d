// The note dialog on the real form: OK takes the text, the close box and the close button
// do not; the note reaches the database with the next save.
#include "app/note_dialog.h"

#include <gtest/gtest.h>

#include <QKeyEvent>
#include <QPlainTextEdit>

#include "app/tests/form_fixture.h"
#include "platform/help.h"

namespace venra::app::test {
namespace {

// Gives null if the id is missing or belongs to another class. The tests use the result unchecked.
QPlainTextEdit* noteEdit(QWidget* dialog) {
  return qobject_cast<QPlainTextEdit*>(objectById(dialog, kNoteEditId));
}

// Types the text key by key, as a user would (the input limit applies).
void typeKeys(QWidget* field, const std::string& text) {
  field->setFocus();
  for (char ch : text) {
    // The key code is 0 and the text alone carries the character, which is what the edit inserts.
    // Each byte of the string makes one key press.
    QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, QString(QChar(ch)));
    QApplication::sendEvent(field, &press);
  }
}

class NoteDialogTest : public FormTest {
 protected:
  void SetUp() override {
    FormTest::SetUp();
    store({"K", "Meier", "Anna", "", "alte Notiz"});
    open();
    // 'M' - 'A' is 12, so this presses the thirteenth tab and brings Meier into the form before
    // each test.
    click(form::kFirstTab + ('M' - 'A'));
  }
  std::string storedNote() {
    // Catalogue records share the database with the addresses, so they are passed over and the
    // first address counts.
    for (const AddressRecord& r : storedRecords())
      if (!isCatalogueRecord(r)) return std::string(fixedText(r.Notiz));
    // No test expects this text, so a lost record fails a comparison with a readable reason.
    return "(missing)";
  }
};

TEST_F(NoteDialogTest, OkTakesTheTextAndTheSaveStoresIt) {
  std::string seen;
  // The handler must be in place before the click, because the modal dialog runs and closes within
  // it.
  onNextModal([&seen](QWidget* d) {
    seen = noteEdit(d)->toPlainText().toStdString();
    noteEdit(d)->setPlainText("neue Notiz\nzweite Zeile");
    press(d, 1);
  });
  click(form::kNote);
  EXPECT_EQ(seen, "alte Notiz");
  // The edit's single "\n" arrives in the record as "\r\n".
  EXPECT_EQ(fixedText(form().record.Notiz), "neue Notiz\r\nzweite Zeile");
  EXPECT_EQ(storedNote(), "alte Notiz");  // not stored before the save

  // The answer is set before the click, so a question asked during the save gets its Yes without a
  // user.
  platform::ScriptedMessageBoxes boxes({platform::kIdYes});
  click(form::kSave);
  EXPECT_EQ(storedNote(), "neue Notiz\r\nzweite Zeile");
}

TEST_F(NoteDialogTest, CloseBoxCloseButtonAndEscapeKeepTheNote) {
  const std::function<void(QWidget*)> closers[] = {
      [](QWidget* d) { d->close(); },
      [](QWidget* d) { press(d, 275); },
      [](QWidget* d) {
        QKeyEvent escape(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
        QApplication::sendEvent(d, &escape);
      },
  };
  for (const auto& closer : closers) {
    onNextModal([&closer](QWidget* d) {
      // The text is changed before each way of closing. With the old text left in place, a closer
      // that took it over would go unnoticed.
      noteEdit(d)->setPlainText("verworfen");
      closer(d);
    });
    click(form::kNote);
    EXPECT_EQ(fixedText(form().record.Notiz), "alte Notiz");
  }
}

TEST_F(NoteDialogTest, FourHundredTypedCharactersKeepTheFirst399) {
  // 399 times 'a' plus one 'b' makes 400 keys. The 'b' shows which end is cut: if the first
  // character were dropped instead, it would be in the result.
  const std::string typed = std::string(399, 'a') + "b";
  onNextModal([&typed](QWidget* d) {
    // The old note is removed first, or its ten characters would use up part of the limit.
    noteEdit(d)->clear();
    typeKeys(noteEdit(d), typed);
    press(d, 1);
  });
  click(form::kNote);
  EXPECT_EQ(fixedText(form().record.Notiz), std::string(399, 'a'));
}

TEST_F(NoteDialogTest, HelpOpensTheNoteContext) {
  platform::ScriptedHelp help;
  onNextModal([](QWidget* d) {
    press(d, 998);
    // Help leaves the dialog open, so a second press has to end it. Otherwise the click below
    // would not return.
    press(d, 275);
  });
  click(form::kNote);
  ASSERT_EQ(help.calls().size(), 1u);
  EXPECT_EQ(help.calls()[0].command, platform::kHelpContext);
  EXPECT_EQ(help.calls()[0].context, 102);
}

}  // namespace
}  // namespace venra::app::test
