// The copy-selection dialog: its boxes show the stored choice; OK stores the new one, which the
// copy command then follows.
#include "app/copy_dialog.h"

#include <gtest/gtest.h>

#include <QCheckBox>

#include "app/clipboard_copy.h"
#include "app/tests/form_fixture.h"
#include "platform/clipboard.h"

namespace venra::app::test {
namespace {

// Null when the id belongs to something other than a check box, so callers must pass the id of a
// box.
QCheckBox* box(QWidget* d, int id) { return qobject_cast<QCheckBox*>(objectById(d, id)); }

using CopyDialogTest = FormTest;

TEST_F(CopyDialogTest, OkStoresTheChoiceAndTheCopyFollowsIt) {
  store({"MEIER", "Meier", "Anna", "", ""});
  open();
  std::vector<int> checked;
  std::string freeFieldOne;
  // Registered before the click, since the click comes back only after the dialog has closed; what
  // the dialog showed is kept in locals and checked afterwards.
  onNextModal([&](QWidget* d) {
    for (const CopyChoice& c : kCopyChoices)
      if (box(d, c.box)->isChecked()) checked.push_back(c.box);
    freeFieldOne = box(d, 106)->text().toStdString();
    box(d, 99)->setChecked(false);
    box(d, 106)->setChecked(true);
    press(d, 250);
  });
  click(form::kCopySelection);

  EXPECT_EQ(checked, (std::vector<int>{99, 100, 101, 102}));
  EXPECT_EQ(freeFieldOne, "Telefon1");
  // Unticking 99 drops the match code from the default four, and the single box 106 sets two bits,
  // free field one and its twin.
  const uint32_t chosen =
      kCopyNachname | kCopyVorname | kCopyGeburtstag | kCopyFreeField1 | kCopyFreeField1Twin;
  EXPECT_EQ(form().settings.clipboardFieldsInUse, chosen);
  SettingsBlock onDisk{};
  // Read back into a fresh block, so this proves the file and not just the settings in memory.
  ASSERT_EQ(readSettings(onDisk, "venra.settings"), 1);
  EXPECT_EQ(onDisk.clipboardFields, chosen);

  click(form::kFirstTab + ('M' - 'A'));
  click(form::kCopy);
  // Four line ends: surname, first name, the empty birthday and the empty free field one. The twin
  // bit adds no fifth.
  EXPECT_EQ(platform::clipboardText(), "Meier\nAnna\n\n\n");
}

TEST_F(CopyDialogTest, CloseChangesNothingAndTheTwinBitChecksFreeFieldOne) {
  open();
  programSettings().block.clipboardFields = kCopyFreeField1Twin;
  writeSettings(programSettings().block, "venra.settings");
  bool twinChecks = false;
  onNextModal([&](QWidget* d) {
    twinChecks = box(d, 106)->isChecked();
    // A changed box that is then abandoned: had closing stored it, the match code bit would join
    // the twin bit below.
    box(d, 99)->setChecked(true);
    d->close();
  });
  click(form::kCopySelection);
  EXPECT_TRUE(twinChecks);
  EXPECT_EQ(form().settings.clipboardFieldsInUse, kCopyFreeField1Twin);
}

}  // namespace
}  // namespace venra::app::test
