// The quick search window on the real form and real database files, typed into key by key: the
// hits and their count follow the typing, Enter shows the chosen address as the current record
// of the chosen index, Esc leaves the form as it was.
#include "search/search_dialog.h"

#include <gtest/gtest.h>

#include <QElapsedTimer>
#include <QLabel>
#include <QLineEdit>
#include <QTest>
#include <QTreeWidget>

#include "app/form_navigation.h"
#include "app/tests/form_fixture.h"

namespace venra::search {
namespace {

using app::test::onNextModal;

struct Address {
  const char* nachname;
  const char* vorname;
  const char* ort;
  const char* phone;
};

class QuickSearchTest : public app::test::FormTest {
 protected:
  void storeAll(std::initializer_list<Address> addresses) {
    for (const Address& a : addresses) {
      app::AddressRecord r{};
      app::putFixedText(r.Matchcode, "PRIVAT");
      app::putFixedText(r.Nachname, a.nachname);
      app::putFixedText(r.Vorname, a.vorname);
      app::putFixedText(r.Ort, a.ort);
      app::putFixedText(r.freeFields[0], a.phone);
      app::buildNameKey(r);
      ASSERT_EQ(app::storeAdd(app::program().storeHandle, r), 1);
    }
  }
  void openWired() {
    open();
    form().storeDialogs.quickSearch = runQuickSearch;
  }
  // Waits until the count shows what is expected (the search runs on its own thread).
  static bool waitForCount(QWidget* d, const QString& expected) {
    auto* count = app::test::byId<QLabel>(d, kHitCount);
    QElapsedTimer clock;
    clock.start();
    while (count->text() != expected && clock.elapsed() < 10000) QTest::qWait(5);
    return count->text() == expected;
  }
  static QStringList rows(QWidget* d, int column) {
    QStringList out;
    auto* table = app::test::byId<QTreeWidget>(d, kHits);
    for (int i = 0; i < table->topLevelItemCount(); ++i) out << table->topLevelItem(i)->text(column);
    return out;
  }
  static QLineEdit* line(QWidget* d) { return app::test::byId<QLineEdit>(d, kSearchLine); }
  // Types the text key by key, any characters (QTest's key names know only ASCII).
  static void typeInto(QWidget* d, const QString& text) {
    for (QChar c : text) {
      QKeyEvent press(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, QString(c));
      QApplication::sendEvent(line(d), &press);
      QKeyEvent release(QEvent::KeyRelease, Qt::Key_unknown, Qt::NoModifier, QString(c));
      QApplication::sendEvent(line(d), &release);
    }
  }
};

TEST_F(QuickSearchTest, HitsFollowTheTypingAndEnterShowsTheChosenAddress) {
  storeAll({{"Zahn", "Ute", "Berlin", ""},
            {"M\xfcller", "Max", "K\xf6ln", "030 / 12 3"},
            {"Mueller", "Eva", "Bonn", ""},
            {"Berger", "Jo", "Hamburg", ""},
            {"Adler", "Kai", "Bernau", ""}});
  openWired();
  bool checked = false;
  onNextModal([&](QWidget* d) {
    typeInto(d, "ber");
    ASSERT_TRUE(waitForCount(d, "3 Treffer"));
    // Berger begins the last name; the towns follow in name order.
    EXPECT_EQ(rows(d, 0), (QStringList{"Berger", "Adler", "Zahn"}));
    EXPECT_EQ(rows(d, 3), (QStringList{"Nachname: Berger", "Ort: Bernau", "Ort: Berlin"}));
    // A different text, typed at once over the first: only the newest search shows.
    line(d)->selectAll();
    typeInto(d, QString::fromUtf8("müller"));
    ASSERT_TRUE(waitForCount(d, "2 Treffer"));
    EXPECT_EQ(rows(d, 1), (QStringList{"Eva", "Max"}));
    line(d)->selectAll();
    typeInto(d, "030123");
    ASSERT_TRUE(waitForCount(d, "1 Treffer"));
    EXPECT_EQ(rows(d, 3), (QStringList{"Telefon1: 030 / 12 3"}));
    line(d)->selectAll();
    typeInto(d, QString::fromUtf8("müller"));
    ASSERT_TRUE(waitForCount(d, "2 Treffer"));
    QTest::keyClick(line(d), Qt::Key_Down);  // Max, the second row
    QTest::keyClick(line(d), Qt::Key_Return);
    checked = true;
  });
  click(app::form::kQuickSearch);
  ASSERT_TRUE(checked);
  EXPECT_EQ(app::test::visibleWindow("SCHNELLSUCHE"), nullptr);
  EXPECT_EQ(shown(201), "Max");
  EXPECT_EQ(shown(206), "K\xf6ln");
  // The shown address is the current record: ">" goes on with the next name, "<" back before it.
  click(app::form::kNext);
  EXPECT_EQ(shown(200), "Zahn");
  click(app::form::kPrevious);
  click(app::form::kPrevious);
  EXPECT_EQ(shown(200), "Mueller");
}

TEST_F(QuickSearchTest, EscapeLeavesTheFormAsItWas) {
  storeAll({{"Zahn", "Ute", "Berlin", ""}, {"Berger", "Jo", "Hamburg", ""}});
  openWired();
  click(app::form::kFirstOfGroup);  // Berger is shown and current
  ASSERT_EQ(shown(200), "Berger");
  onNextModal([&](QWidget* d) {
    typeInto(d, "zahn");
    ASSERT_TRUE(waitForCount(d, "1 Treffer"));
    QTest::keyClick(line(d), Qt::Key_Escape);
  });
  click(app::form::kQuickSearch);
  EXPECT_EQ(shown(200), "Berger");
  click(app::form::kNext);
  EXPECT_EQ(shown(200), "Zahn");
}

TEST(HitCount, ThousandsSetApart) {
  EXPECT_EQ(hitCountText(0), "0 Treffer");
  EXPECT_EQ(hitCountText(999), "999 Treffer");
  EXPECT_EQ(hitCountText(1234), "1 234 Treffer");
  EXPECT_EQ(hitCountText(1234567), "1 234 567 Treffer");
}

}  // namespace
}  // namespace venra::search
