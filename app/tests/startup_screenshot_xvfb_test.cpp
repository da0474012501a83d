// Pictures of the program as it starts on a real X server: the Info dialog, the empty main form,
// and the form with a record shown after one step. Each must draw; they land in screenshots/ of
// the build tree for looking at.
#include <gtest/gtest.h>

#include <QLineEdit>
#include <filesystem>

#include "app/form_text.h"
#include "app/program_state.h"
#include "app/settings_block.h"
#include "app/startup.h"
#include "app/store.h"
#include "app/tests/window_driver.h"
#include "dates/today.h"
#include "engine/bt.h"
#include "platform/message_box.h"
#include "platform/message_loop.h"
#include "platform/screenshot.h"
#include "testsupport/temp_dir.h"

namespace venra::app {

using dates::ScopedToday;

namespace {

using test::byId;

using test::visibleWindow;

std::string screenshotPath(const std::string& name) {
  // Does nothing if the folder is already there, so each picture can call it.
  std::filesystem::create_directories(VENRA_SCREENSHOT_DIR);
  return std::string(VENRA_SCREENSHOT_DIR) + "/" + name + ".png";
}

// One stored address for the form to show.
void storeSampleAddress() {
  ASSERT_EQ(createAddressDatabase(), 1);
  int16_t handle = storeOpen(kDatabaseName);
  ASSERT_GT(handle, 0);
  AddressRecord r{};
  putFixedText(r.Matchcode, "KUNDE");
  putFixedText(r.Anrede, "Herrn");
  // Umlauts are stored as single Latin-1 bytes, not as UTF-8.
  putFixedText(r.Nachname, "M\xfcller");
  putFixedText(r.Vorname, "J\xfcrgen");
  putFixedText(r.Geburtstag, "01.02.1960");
  // The literal is split because a hex escape takes every hex digit that follows: "\xdfe" would be
  // read as one character.
  putFixedText(r.Strasse,
               "Hauptstra\xdf"
               "e 12");
  putFixedText(r.Postleitzahl, "80331");
  putFixedText(r.Ort, "M\xfcnchen");
  putFixedText(r.freeFields[0], "089 123456");
  putFixedText(r.freeFields[4], "Schreiner");
  // The key is built from the record's fields, so they must be filled before this call and the
  // record added after it.
  buildNameKey(r);
  ASSERT_EQ(storeAdd(handle, r), 1);
  // A second record under "?KUNDE" enters the matchcode in the catalogue, beside the address that
  // uses it.
  AddressRecord catalogue{};
  putFixedText(catalogue.nameKey, "?KUNDE");
  ASSERT_EQ(storeAdd(handle, catalogue), 1);
  // The handle is given back before the program runs, which opens the database itself.
  ASSERT_EQ(btClose(handle), 1);
}

TEST(StartupScreenshots, InfoDialogEmptyFormAndFormWithARecord) {
  venra::test::TempDir dir;
  programSettings() = ProgramSettings{};
  program() = ProgramState{};
  storeSampleAddress();
  ScopedToday today({2026, 12, 20});
  platform::ScriptedMessageBoxes boxes;

  std::string infoShot = "not shown", emptyShot = "not shown", recordShot = "not shown";
  QString shownName;
  test::ScriptedSteps steps({
      [&] {
        QWidget* info = visibleWindow("INFO");
        if (info == nullptr) return false;
        platform::processPendingMessages();
        infoShot = platform::saveWindowPng(info, screenshotPath("dialog-info"));
        return test::clickButton(info, 1);
      },
      [&] {
        QWidget* form = visibleWindow("ADRESSENDB");
        if (form == nullptr) return false;
        platform::processPendingMessages();
        emptyShot = platform::saveWindowPng(form, screenshotPath("form-empty"));
        return test::clickButton(form, 253);  // ">": the first record
      },
      [&] {
        QWidget* form = visibleWindow("ADRESSENDB");
        auto* nachname = byId<QLineEdit>(form, 200);
        if (nachname == nullptr || nachname->text().isEmpty()) return false;
        platform::processPendingMessages();
        shownName = nachname->text();
        recordShot = platform::saveWindowPng(form, screenshotPath("form-record"));
        return test::triggerAction(form, 108);
      },
  });
  EXPECT_EQ(runVenra(StartOptions{dir.path().string(), {}, {}}), 0);
  EXPECT_FALSE(steps.timedOut()) << "steps done: " << steps.stepsDone();
  EXPECT_EQ(infoShot, "");
  EXPECT_EQ(emptyShot, "");
  EXPECT_EQ(recordShot, "");
  EXPECT_EQ(shownName, QString::fromUtf8("Müller"));
  EXPECT_TRUE(boxes.calls().empty());
}

}  // namespace
}  // namespace venra::app
