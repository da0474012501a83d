#pragma once
// The dialog "GEBURTSTAGE" (menu "Bearbeiten", "Geburtstage …"): the birthdays of the next N
// days (30 unless the user chose otherwise) with the age reached; the switch for the reminder
// at start-up; the export of every birthday as "geburtstage.ics". And the reminder itself: a
// small window that names today's and tomorrow's birthdays. A double click on a line shows that
// address in the form.

#include <string>
#include <vector>

#include "birthdays/birthday.h"
#include "platform/dialog.h"

namespace venra::app {
struct MainForm;
}

namespace venra::birthdays {

namespace birthday_ids {
inline constexpr int kDays = 1701, kShow = 1702, kList = 1703, kRemind = 1704, kExport = 1705;
}

inline constexpr std::string_view kBirthdaySettingsExtension = "geburtstage";
inline constexpr int kDefaultDays = 30;
inline constexpr int kMaxDays = 366;
inline constexpr const char* kNoBirthdaysText = "Keine Geburtstage in diesem Zeitraum.";
inline constexpr const char* kDaysText = "Bitte eine Zahl von 0 bis 366 Tagen eingeben.";
inline constexpr const char* kExportTitle = "Geburtstage als Kalender exportieren";
inline constexpr const char* kExportFailedText = "Die Kalenderdatei konnte nicht geschrieben werden.";
inline constexpr const char* kReminderCaption = "Geburtstage";
// The dialog's section of the help document.
inline constexpr int kBirthdayHelpContext = 111;

struct BirthdaySettings {
  int days = kDefaultDays;
  bool remind = false;
};
BirthdaySettings readBirthdaySettings(const std::string& path);
bool writeBirthdaySettings(const BirthdaySettings& settings, const std::string& path);

struct BirthdayContext {
  int16_t handle = 0;
  std::string settingsPath;
  std::vector<BirthdayPerson> people;
  std::vector<const BirthdayPerson*> listed;  // whose birthday each line of the list shows
  app::MainForm* form = nullptr;              // shows a double-clicked line's address
};

int GEBURTSTAGE(platform::Dialog& dialog, const platform::Message& message,
                BirthdayContext& context);

// The main form's birthday command.
void runBirthdayDialog(app::MainForm& form);

// The reminder's text for today's and tomorrow's birthdays (Windows-1252); empty when none.
std::string reminderText(const std::vector<BirthdayPerson>& people, dates::CalendarDate today);
// At start-up: the reminder, when it is switched on and someone has a birthday.
void remindAtStart(app::MainForm& form);

}  // namespace venra::birthdays
