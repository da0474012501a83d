// Pictures of the main form showing a record with a note, and of the note, renaming and
// copy-selection dialogs, on a real X server (for looking at, and to catch windows that draw
// nothing).
#include <gtest/gtest.h>

#include <filesystem>

#include "app/tests/form_fixture.h"
#include "dates/today.h"
#include "platform/screenshot.h"

namespace venra::app::test {

using dates::ScopedToday;

namespace {

std::string screenshotPath(const std::string& name) {
  std::filesystem::create_directories(VENRA_SCREENSHOT_DIR);
  return std::string(VENRA_SCREENSHOT_DIR) + "/" + name + ".png";
}

class FormScreenshotTest : public FormTest {
 protected:
  void SetUp() override {
    FormTest::SetUp();
    AddressRecord r = recordOf({"KUNDE", "Meier", "Anna", "10115", "Ruft gern abends an."});
    putFixedText(r.Geburtstag, "15.06.1960");
    putFixedText(r.Strasse, "Lindenallee 4");
    putFixedText(r.Ort, "Berlin");
    putFixedText(r.Anrede, "Frau");
    putFixedText(r.freeFields[0], "030 1234567");
    ASSERT_EQ(storeAdd(program().storeHandle, r), 1);
    storeCatalogue("KUNDE");
    open();
    dialog().show();
    click(form::kFirstTab + ('M' - 'A'));
    platform::processPendingMessages();
  }
  // Takes the picture of the modal dialog that `command` opens, then closes it.
  void shootDialog(int command, const std::string& name) {
    std::string error = "not opened";
    onNextModal([&](QWidget* d) {
      platform::processPendingMessages();
      error = platform::saveWindowPng(d, screenshotPath(name));
      d->close();
    });
    click(command);
    EXPECT_EQ(error, "") << name;
  }
};

TEST_F(FormScreenshotTest, FormWithARecordAndItsNote) {
  ScopedToday today({2026, 12, 20});
  click(form::kFirstTab + ('M' - 'A'));
  ASSERT_EQ(shown(200), "Meier");
  EXPECT_EQ(platform::saveWindowPng(dialog(), screenshotPath("form-record-with-note")), "");
}

TEST_F(FormScreenshotTest, SmallDialogs) {
  shootDialog(form::kNote, "dialog-notiz");
  shootDialog(form::kRename, "dialog-umbenennen");
  shootDialog(form::kCopySelection, "dialog-kopieren");
}

}  // namespace
}  // namespace venra::app::test
