// The renaming dialog on the real form: only the free fields can be renamed; a new name
// relabels the form and is kept in the settings file.
#include "app/rename_dialog.h"

#include <gtest/gtest.h>

#include <QLineEdit>
#include <fstream>
#include <iterator>

#include "app/tests/form_fixture.h"
#include "platform/help.h"

namespace venra::app::test {
namespace {

QLineEdit* field(QWidget* d, int id) { return qobject_cast<QLineEdit*>(objectById(d, id)); }

// Binary mode keeps the offsets exact. A file that cannot be opened gives an empty vector, which
// the size assertion in the test catches.
std::vector<char> settingsFile() {
  std::ifstream in("venra.settings", std::ios::binary);
  return {std::istreambuf_iterator<char>(in), {}};
}

using RenameDialogTest = FormTest;

TEST_F(RenameDialogTest, RenamingFreeFieldOneRelabelsTheFormAndPersists) {
  open();
  const int handyRow = 7;
  std::vector<bool> enabled;
  std::string oldName;
  // The dialog's fields are read while it is open and kept in outer variables, since the checks
  // run after it has closed.
  onNextModal([&](QWidget* d) {
    for (int i = 0; i < kRenameRows; ++i) {
      enabled.push_back(field(d, kNewNameFirstId + i)->isEnabled());
      EXPECT_FALSE(field(d, kOldNameFirstId + i)->isEnabled());
    }
    oldName = field(d, kOldNameFirstId + handyRow)->text().toStdString();
    field(d, kNewNameFirstId + handyRow)->setText("Handy");
    press(d, 250);
  });
  click(form::kRename);

  EXPECT_EQ(oldName, "Telefon1");
  // Rows 0 to 6 are the fixed fields and stay locked. Row 7 is the first free one, the row renamed
  // here.
  for (int i = 0; i < kRenameRows; ++i) EXPECT_EQ(enabled[i], i >= 7) << i;
  EXPECT_EQ(shown(form::kFirstLabel + handyRow), "Handy");  // the label of field 207
  // The neighbouring row must keep its name, which shows that only one entry was relabelled.
  EXPECT_EQ(shown(form::kFirstLabel + 8), "Telefon2");
  const std::vector<char> bytes = settingsFile();
  // Must hold before the pointer is formed below, since a shorter file would put it before the
  // buffer.
  ASSERT_GE(bytes.size(), kSettingsBlockSize);
  // The block is the last part of the file, so the entry is found from the end. If the file is
  // just the block, row 7 starts at byte 204 + 30 * 7 = 414.
  const char* entry = bytes.data() + bytes.size() - kSettingsBlockSize + kFieldNamesOffset +
                      kFieldNameSize * handyRow;
  // The explicit length 6 takes in the terminating zero, which a plain C string comparison would
  // leave out.
  EXPECT_EQ(std::string(entry, 6), std::string("Handy\0", 6));
}

TEST_F(RenameDialogTest, CloseKeepsTheNames) {
  open();
  onNextModal([](QWidget* d) {
    field(d, kNewNameFirstId + 8)->setText("Fax");
    press(d, 275);
  });
  click(form::kRename);
  // Both the block in memory and the label are checked, as a rename would change the two.
  EXPECT_EQ(fieldName(form().settings.block, 8), "Telefon2");
  EXPECT_EQ(shown(form::kFirstLabel + 8), "Telefon2");
}

TEST_F(RenameDialogTest, RenamingAndCopySelectionOpenTheirHelpSection) {
  open();
  for (int command : {form::kRename, form::kCopySelection}) {
    // A fresh recorder for each command lets the count of one hold for each round.
    platform::ScriptedHelp help;
    onNextModal([](QWidget* d) {
      press(d, 998);
      press(d, 275);
    });
    click(command);
    ASSERT_EQ(help.calls().size(), 1u) << command;
    EXPECT_EQ(help.calls()[0].command, platform::kHelpContext);
    EXPECT_EQ(help.calls()[0].context, 102);
  }
}

}  // namespace
}  // namespace venra::app::test
