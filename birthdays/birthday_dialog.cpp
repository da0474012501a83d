#include "birthdays/birthday_dialog.h"

#include <QDateTime>

#include "app/main_form.h"
#include "app/modal_dialog.h"
#include "app/record_lookup.h"
#include "birthdays/birthday_calendar.h"
#include "platform/cp1252.h"
#include "platform/message_box.h"
#include "platform/open_file.h"
#include "platform/safe_file.h"
#include "printing/key_value_file.h"

namespace venra::birthdays {

namespace {

using namespace birthday_ids;

constexpr unsigned kError = platform::kMbOk | platform::kMbIconExclamation;

std::string cp(std::string_view utf8) { return platform::utf8ToCp1252Lossy(utf8); }

// Every birthday of the database; the form's index is selected again afterwards.
std::vector<BirthdayPerson> birthdaysOf(app::MainForm& form) {
  std::vector<BirthdayPerson> people;
  if (form.storeHandle > 0) readBirthdays(form.storeHandle, people);
  if (form.currentIndex >= 0) btSelect(form.storeHandle, static_cast<int16_t>(form.currentIndex));
  return people;
}

std::string settingsPathOf(const app::MainForm& form) {
  return app::ownSettingsPathFor(form.settings.path, kBirthdaySettingsExtension);
}

void showUpcoming(platform::Dialog& dialog, BirthdayContext& context, int days) {
  dialog.listClear(kList);
  const auto upcoming = upcomingBirthdays(context.people, dates::currentDate(), days);
  std::vector<std::string> lines;
  context.listed.clear();
  for (const UpcomingBirthday& u : upcoming) {
    lines.push_back(cp(upcomingLine(u)));
    context.listed.push_back(u.person);
  }
  if (lines.empty()) lines.emplace_back(kNoBirthdaysText);
  dialog.listAddAll(kList, lines);
}

// The typed number of days, or -1 when it is none.
int typedDays(const platform::Dialog& dialog) {
  const double days = printing::parsedNumber(dialog.getText(kDays, 8), -1);
  return days >= 0 && days <= kMaxDays && days == static_cast<int>(days) ? static_cast<int>(days)
                                                                          : -1;
}

// A double-clicked line: the form shows that address, and the dialog closes.
void showListedAddress(platform::Dialog& dialog, BirthdayContext& context) {
  const int k = dialog.listCurrent(kList);
  if (context.form == nullptr || k < 0 || k >= static_cast<int>(context.listed.size())) return;
  app::MainForm& form = *context.form;
  const BirthdayPerson& person = *context.listed[static_cast<std::size_t>(k)];
  if (!app::makeRecordCurrent(form.storeHandle, person.recordNumber, person.stored, &form.record))
    return;
  app::showRecord(form);
  if (form.currentIndex >= 0) btSelect(form.storeHandle, static_cast<int16_t>(form.currentIndex));
  dialog.end(0);
}

void exportCalendar(platform::Dialog& dialog, const BirthdayContext& context) {
  platform::OpenFileRequest request;
  request.title = kExportTitle;
  request.filters = {{"iCalendar-Datei (*.ics)", "*.ics"}};
  request.defaultSuffix = "ics";
  request.initialName = std::string(kCalendarFileName);
  request.mustExist = false;
  const auto chosen = platform::saveFileDialog(&dialog, request);
  if (!chosen) return;
  const std::string stamp = QDateTime::currentDateTimeUtc()
                                .toString(QStringLiteral("yyyyMMdd'T'HHmmss'Z'"))
                                .toStdString();
  const std::string text = birthdayCalendar(context.people, dates::currentDate(), stamp);
  if (!platform::replaceWholeFile(chosen->path, text))
    platform::messageBox(kExportFailedText, kError);
}

}  // namespace

BirthdaySettings readBirthdaySettings(const std::string& path) {
  const printing::KeyValues values = printing::readKeyValues(path);
  BirthdaySettings settings;
  const double days = printing::numberValue(values, "tage", kDefaultDays);
  if (days >= 0 && days <= kMaxDays) settings.days = static_cast<int>(days);
  settings.remind = printing::textValue(values, "erinnern") == "ja";
  return settings;
}

bool writeBirthdaySettings(const BirthdaySettings& settings, const std::string& path) {
  return printing::writeKeyValues(
      {{"tage", std::to_string(settings.days)}, {"erinnern", settings.remind ? "ja" : "nein"}},
      path);
}

int GEBURTSTAGE(platform::Dialog& dialog, const platform::Message& message,
                BirthdayContext& context) {
  if (message.kind == platform::MessageKind::kCommand && message.id == app::dialog_ids::kHelp) {
    platform::winHelp(&dialog, platform::kHelpContext, kBirthdayHelpContext);
    return 0;
  }
  if (app::closeOrHelp(dialog, message)) return 0;
  if (message.kind == platform::MessageKind::kInit) {
    const BirthdaySettings settings = readBirthdaySettings(context.settingsPath);
    dialog.setText(kDays, std::to_string(settings.days));
    dialog.setChecked(kRemind, settings.remind);
    showUpcoming(dialog, context, settings.days);
    return 1;
  }
  if (message.kind != platform::MessageKind::kCommand) return 0;
  // Enter in the days field shows the list for them.
  if (message.id == kShow || message.id == 1) {
    const int days = typedDays(dialog);
    if (days < 0) {
      platform::messageBox(kDaysText, kError);
      dialog.setFocus(kDays);
      return 0;
    }
    BirthdaySettings settings = readBirthdaySettings(context.settingsPath);
    settings.days = days;
    writeBirthdaySettings(settings, context.settingsPath);
    showUpcoming(dialog, context, days);
  } else if (message.id == kRemind) {
    BirthdaySettings settings = readBirthdaySettings(context.settingsPath);
    settings.remind = dialog.isChecked(kRemind);
    writeBirthdaySettings(settings, context.settingsPath);
  } else if (message.id == kExport) {
    exportCalendar(dialog, context);
  } else if (message.id == kList && message.code == platform::notify::kDoubleClick) {
    showListedAddress(dialog, context);
  }
  return 0;
}

void runBirthdayDialog(app::MainForm& form) {
  BirthdayContext context;
  context.handle = form.storeHandle;
  context.settingsPath = settingsPathOf(form);
  context.people = birthdaysOf(form);
  context.form = &form;
  app::runModalOn("GEBURTSTAGE", form.dialog.get(), GEBURTSTAGE, context);
}

std::string reminderText(const std::vector<BirthdayPerson>& people, dates::CalendarDate today) {
  std::string text;
  for (const UpcomingBirthday& u : upcomingBirthdays(people, today, 1)) {
    std::string line = (u.daysAway == 0 ? "Heute: " : "Morgen: ") + u.person->name;
    if (u.age) line += " wird " + std::to_string(*u.age);
    text += (text.empty() ? "" : "\r\n") + cp(line);
  }
  return text;
}

void remindAtStart(app::MainForm& form) {
  if (!readBirthdaySettings(settingsPathOf(form)).remind || form.storeHandle <= 0) return;
  const std::string text = reminderText(birthdaysOf(form), dates::currentDate());
  if (text.empty()) return;
  platform::messageBox(text, platform::kMbOk | platform::kMbIconInformation, kReminderCaption);
}

}  // namespace venra::birthdays
