// After the list, the export or the import, the shown record is the one a save stores and a
// delete removes, with its own note. The dialogs here move the store as the real ones do.
#include "app/form_dialog_return.h"

#include <gtest/gtest.h>

#include "app/form_save.h"
#include "app/tests/form_fixture.h"

namespace venra::app::test {
namespace {

using platform::kIdYes;

using platform::ScriptedMessageBoxes;

constexpr int kNachname = 200, kOrt = 206;

// Walks on from where the form put the store, reading every record into the record buffer, as
// the list's filling and the export do; then closes without showing anything.
void walkToTheEnd(MainForm& form) {
  do {
    storeNext(form.storeHandle, form.record);
  } while (btStatus() != kStatusPastEnd);
}

// Adds a record, as the import does: it becomes the store's current record.
void importOne(MainForm& form) {
  form.record = recordOf({"IMP", "Import", "Ida", "", "Notiz des Imports"});
  storeAdd(form.storeHandle, form.record);
}

class FormDialogReturnTest : public FormTest {
 protected:
  void SetUp() override {
    FormTest::SetUp();
    store({"A", "Adam", "Eva", "", "Notiz von Adam"});
    store({"M", "Meier", "Anna", "", "erste Anna"});
    store({"M", "Meier", "Anna", "", "zweite Anna"});
    store({"Z", "Zorn", "Zoe", "", "Notiz von Zorn"});
  }
  std::string noteOf(const char* nachname, int nth = 0) {
    for (const AddressRecord& r : storedRecords())
      if (fixedText(r.Nachname) == nachname && nth-- == 0) return std::string(fixedText(r.Notiz));
    return "(missing)";
  }
  // Shows Adam, as the user would by "I<" on tab A.
  void showAdam() {
    click(form::kFirstTab);
    ASSERT_EQ(shown(kNachname), "Adam");
  }
};

TEST_F(FormDialogReturnTest, SaveAfterEachDialogStoresTheShownRecordWithItsOwnNote) {
  struct Case {
    int command;
    StoreDialog StoreDialogs::*slot;
    StoreDialog dialog;
  };
  const Case cases[] = {
      {form::kList, &StoreDialogs::list, walkToTheEnd},
      {form::kExport, &StoreDialogs::exportDialog, walkToTheEnd},
      {form::kImport, &StoreDialogs::importDialog, importOne},
      {form::kList, &StoreDialogs::list, nullptr},  // no list yet: the store is positioned only
  };
  int town = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.command);
    ScriptedMessageBoxes boxes({kIdYes});
    open();
    form().storeDialogs.*c.slot = c.dialog;
    showAdam();
    click(c.command);
    EXPECT_EQ(shown(kNachname), "Adam");
    const std::string ort = "Ort " + std::to_string(++town);
    type(kOrt, ort);
    click(form::kSave);
    EXPECT_EQ(boxes.texts(), std::vector<std::string>{kOverwriteQuestion});
    EXPECT_EQ(noteOf("Adam"), "Notiz von Adam");
    EXPECT_EQ(noteOf("Zorn"), "Notiz von Zorn");
    for (const AddressRecord& r : storedRecords()) {
      if (fixedText(r.Nachname) == "Adam") {
        EXPECT_EQ(fixedText(r.Ort), ort);
      }
    }
    form().dialog->destroy();
    platform::processPendingMessages();
  }
}

TEST_F(FormDialogReturnTest, DeleteAfterTheListRemovesTheShownRecordEvenAmongEqualNames) {
  ScriptedMessageBoxes boxes({kIdYes});
  open();
  form().storeDialogs.list = walkToTheEnd;
  click(form::kFirstTab + ('M' - 'A'));
  click(form::kNext);  // the second Anna Meier
  ASSERT_EQ(fixedText(form().record.Notiz), "zweite Anna");
  click(form::kList);
  EXPECT_EQ(fixedText(form().record.Notiz), "zweite Anna");
  click(form::kDelete);
  EXPECT_EQ(noteOf("Meier"), "erste Anna");
  EXPECT_EQ(noteOf("Meier", 1), "(missing)");
  EXPECT_EQ(noteOf("Zorn"), "Notiz von Zorn");
}

TEST_F(FormDialogReturnTest, APickedRecordStaysShownAndCurrent) {
  ScriptedMessageBoxes boxes({kIdYes});
  open();
  // The list starts at the typed name and shows the record it was positioned on.
  form().storeDialogs.list = [](MainForm& f) { showRecord(f); };
  showAdam();
  type(kNachname, "Zorn");
  click(form::kList);
  EXPECT_EQ(shown(kNachname), "Zorn");
  click(form::kDelete);
  EXPECT_EQ(noteOf("Zorn"), "(missing)");
  EXPECT_EQ(noteOf("Adam"), "Notiz von Adam");
}

TEST_F(FormDialogReturnTest, ListOnAnEmptyDatabaseOpensNothing) {
  for (const AddressRecord& r : storedRecords()) {
    AddressRecord probe = r;
    btSelect(program().storeHandle, kNameKeyIndex);
    ASSERT_EQ(storeRead(program().storeHandle, probe), 1);
    ASSERT_EQ(storeDelete(program().storeHandle), 1);
  }
  ASSERT_EQ(count(), 0);
  open();
  bool opened = false;
  form().storeDialogs.list = [&opened](MainForm&) { opened = true; };
  click(form::kList);
  EXPECT_FALSE(opened);
}

}  // namespace
}  // namespace venra::app::test
