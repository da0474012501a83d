// "Geburtstage …" on the real main form: the next days with the age reached, the number of days
// and the reminder switch kept, the calendar export read by Python's icalendar, and the reminder
// at start-up.
#include "birthdays/birthday_dialog.h"

#include <gtest/gtest.h>

#include <QLineEdit>
#include <QListWidget>
#include <filesystem>
#include <fstream>

#include "app/form_dialog_return.h"
#include "app/tests/form_fixture.h"
#include "dates/today.h"
#include "platform/help.h"
#include "platform/open_file.h"

namespace venra::app::test {
namespace {

using namespace birthdays::birthday_ids;

std::vector<std::string> items(QWidget* d) {
  auto* list = qobject_cast<QListWidget*>(objectById(d, kList));
  std::vector<std::string> texts;
  for (int i = 0; i < list->count(); ++i) texts.push_back(list->item(i)->text().toStdString());
  return texts;
}

class BirthdayDialogTest : public FormTest {
 protected:
  void SetUp() override {
    FormTest::SetUp();
    struct Born {
      const char* nachname;
      const char* vorname;
      const char* birthday;
    };
    for (const Born& b : {Born{"M\xfcller", "Hans", "21.02.1960"}, Born{"Schalt", "Lea", "29.02.1988"},
                          Born{"Ohne", "Jahr", "05.03."}, Born{"Sp\xe4t", "Tom", "01.06.1990"},
                          Born{"Kein", "Datum", ""}}) {
      AddressRecord r = recordOf({"", b.nachname, b.vorname, "", ""});
      putFixedText(r.Geburtstag, b.birthday);
      ASSERT_EQ(storeAdd(program().storeHandle, r), 1);
    }
    open();
    form().storeDialogs.birthdays = birthdays::runBirthdayDialog;
    form().storeDialogs.atStart = birthdays::remindAtStart;
  }
  dates::ScopedToday today{{2027, 2, 20}};
};

TEST_F(BirthdayDialogTest, ListsTheNextDaysAndExportsTheYear) {
  platform::ScriptedOpenFile files([](const platform::OpenFileRequest&) {
    return std::optional<std::string>("geburtstage.ics");
  });
  platform::ScriptedMessageBoxes boxes;
  platform::ScriptedHelp help;
  std::vector<std::string> thirty, seven;
  onNextModal([&](QWidget* d) {
    thirty = items(d);
    std::filesystem::create_directories(VENRA_SCREENSHOT_DIR);
    d->grab().save(VENRA_SCREENSHOT_DIR "/birthdays-dialog.png");
    qobject_cast<QLineEdit*>(objectById(d, kDays))->setText("400");
    press(d, kShow);
    qobject_cast<QLineEdit*>(objectById(d, kDays))->setText("3");
    press(d, kShow);
    seven = items(d);
    press(d, kRemind);
    press(d, kExport);
    press(d, dialog_ids::kHelp);
    press(d, 275);
  });
  click(form::kBirthdays);
  EXPECT_EQ(thirty, (std::vector<std::string>{"So 21.02.2027  Hans Müller  wird 67  (morgen)",
                                              "So 28.02.2027  Lea Schalt  wird 39",
                                              "Fr 05.03.2027  Jahr Ohne"}));
  EXPECT_EQ(seven, (std::vector<std::string>{"So 21.02.2027  Hans Müller  wird 67  (morgen)"}));
  EXPECT_EQ(boxes.texts(), (std::vector<std::string>{birthdays::kDaysText}));
  ASSERT_EQ(help.calls().size(), 1u);
  EXPECT_EQ(help.calls()[0].context, birthdays::kBirthdayHelpContext);
  ASSERT_EQ(files.requests().size(), 1u);
  EXPECT_EQ(files.requests()[0].initialName, "geburtstage.ics");

  const birthdays::BirthdaySettings kept = birthdays::readBirthdaySettings("venra.geburtstage");
  EXPECT_EQ(kept.days, 3);
  EXPECT_TRUE(kept.remind);

  // The whole year, one event per address with a birthday, as Python's icalendar reads it.
  FILE* pipe = popen("/usr/bin/python3 -c \"import icalendar;"
                     "c=icalendar.Calendar.from_ical(open('geburtstage.ics','rb').read());"
                     "print(sorted(str(e['SUMMARY']) for e in c.walk('VEVENT')))\"", "r");
  ASSERT_NE(pipe, nullptr);
  char buffer[1024] = {};
  fread(buffer, 1, sizeof buffer - 1, pipe);
  pclose(pipe);
  EXPECT_EQ(std::string(buffer),
            "['Geburtstag Hans M\xc3\xbcller', 'Geburtstag Jahr Ohne', 'Geburtstag Lea Schalt', "
            "'Geburtstag Tom Sp\xc3\xa4t']\n");
}

TEST_F(BirthdayDialogTest, ADoubleClickShowsThatAddress) {
  onNextModal([](QWidget* d) {
    auto* list = qobject_cast<QListWidget*>(objectById(d, kList));
    list->setCurrentRow(1);
    emit list->itemDoubleClicked(list->item(1));
  });
  click(form::kBirthdays);
  EXPECT_EQ(shown(200), "Schalt");
  EXPECT_EQ(shown(201), "Lea");
  EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
  click(form::kNext);  // the form steps on from the shown address
  EXPECT_EQ(shown(200), "Sp\xe4t");
}

TEST_F(BirthdayDialogTest, ReminderAtStartOnlyWhenSwitchedOn) {
  {
    platform::ScriptedMessageBoxes boxes;
    openAtStart(form());
    EXPECT_TRUE(boxes.texts().empty());
  }
  birthdays::BirthdaySettings settings;
  settings.remind = true;
  ASSERT_TRUE(birthdays::writeBirthdaySettings(settings, "venra.geburtstage"));
  platform::ScriptedMessageBoxes boxes;
  openAtStart(form());
  EXPECT_EQ(boxes.texts(), (std::vector<std::string>{"Morgen: Hans M\xfcller wird 67"}));
  ASSERT_EQ(boxes.calls().size(), 1u);
  EXPECT_EQ(boxes.calls()[0].caption, birthdays::kReminderCaption);
}

}  // namespace
}  // namespace venra::app::test
