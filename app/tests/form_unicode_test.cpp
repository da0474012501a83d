// Names in any letters on the real form: typed with real key presses, saved, shown again after
// a restart, found under their transliteration by the letter tabs, copied to the clipboard and
// kept in the note; the record itself holds the Windows-1252 rendering.
#include <gtest/gtest.h>

#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPlainTextEdit>

#include "app/tests/form_fixture.h"
#include "unitext/text_store.h"

namespace venra::app::test {
namespace {

// Key presses that carry the typed characters, as an input method sends them (QTest's own
// key clicks know only ASCII keys).
void typeKeys(QWidget* target, const char* utf8) {
  const QList<uint> chars = QString::fromUtf8(utf8).toUcs4();
  for (uint c : chars) {
    const QString text = QString::fromUcs4(reinterpret_cast<const char32_t*>(&c), 1);
    QKeyEvent press(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, text);
    QKeyEvent release(QEvent::KeyRelease, Qt::Key_unknown, Qt::NoModifier, text);
    QApplication::sendEvent(target, &press);
    QApplication::sendEvent(target, &release);
  }
}

constexpr int kMatchcode = 199, kNachname = 200, kVorname = 201;

class FormUnicodeTest : public FormTest {
 protected:
  // Real key presses into the field, as a user types.
  void keyIn(int id, const char* utf8) {
    QWidget* field = byId<QWidget>(window(), id);
    ASSERT_NE(field, nullptr);
    if (auto* line = qobject_cast<QLineEdit*>(field)) line->clear();
    if (auto* combo = qobject_cast<QComboBox*>(field)) combo->clearEditText();
    QWidget* target = field;
    if (auto* combo = qobject_cast<QComboBox*>(field)) target = combo->lineEdit();
    typeKeys(target, utf8);
  }
  std::string shownUnicode(int id) { return dialog().getUnicodeText(id, 100); }
  void restart() {
    form_->dialog->destroy();
    platform::processPendingMessages();
    form_.reset();
    storeClose(program().storeHandle);
    program().storeHandle = storeOpen(kDatabaseName);
    ASSERT_GT(program().storeHandle, 0);
    open();
  }
};

TEST_F(FormUnicodeTest, EveryNameIsTypedSavedAndShownAfterARestartInItsOwnLetters) {
  const struct {
    const char* nachname;
    const char* vorname;
    const char* rendering;  // Nachname as the record holds it
    int tab;                // the letter tab that finds it
  } people[] = {
      {"Yılmaz", "Ayşe", "Yilmaz", 'Y'},    {"Łukasz", "Nowak", "Lukasz", 'L'},
      {"Dvořák", "Jiří", "Dvor\xe1k", 'D'}, {"Νίκος", "Παπαδόπουλος", "N\xedkos", 'N'},
      {"Юлия", "Иванова", "Yuliya", 'Y'},   {"李小龍", "", "Li Xiao Long", 'L'},
  };
  open();
  for (const auto& p : people) {
    keyIn(kMatchcode, "FREUNDE");
    keyIn(kNachname, p.nachname);
    keyIn(kVorname, p.vorname);
    EXPECT_EQ(shownUnicode(kNachname), p.nachname) << "the field refused a character";
    click(form::kSave);
  }
  EXPECT_EQ(count(), 7);  // with the matchcode's catalogue record
  restart();

  for (const auto& p : people) {
    // Index 0 (the name key) is chosen: the tab's first record is the rendering's letter.
    click(form::kFirstTab + (p.tab - 'A'));
    bool found = false;
    for (int step = 0; step < 3 && !found; ++step) {
      found = shownUnicode(kNachname) == p.nachname && shownUnicode(kVorname) == p.vorname;
      if (!found) click(form::kNext);
    }
    EXPECT_TRUE(found) << p.nachname << " not under " << static_cast<char>(p.tab);
    if (found) {
      EXPECT_EQ(fixedText(form().record.Nachname), p.rendering);
    }
  }
}

TEST_F(FormUnicodeTest, TheClipboardAndTheNoteKeepTheLetters) {
  open();
  keyIn(kMatchcode, "KUNDE");
  keyIn(kNachname, "Şahin");
  keyIn(kVorname, "Zoë");
  onNextModal([](QWidget* d) {
    auto* edit = d->findChild<QPlainTextEdit*>();
    ASSERT_NE(edit, nullptr);
    typeKeys(edit, "Grüße an Юлия");
    press(d, 1);
  });
  click(form::kNote);
  click(form::kSave);
  click(form::kFirstTab + ('S' - 'A'));
  ASSERT_EQ(shownUnicode(kNachname), "Şahin");
  EXPECT_EQ(form().text.note, "Grüße an Юлия");
  EXPECT_EQ(fixedText(form().record.Notiz),
            "Gr\xfc\xdf"
            "e an Yuliya");
  click(form::kCopy);
  EXPECT_EQ(QApplication::clipboard()->text().toStdString(), "KUNDE\nŞahin\nZoë\n\n");
}

}  // namespace
}  // namespace venra::app::test
