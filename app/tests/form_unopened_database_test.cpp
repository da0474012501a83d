// The form on a database that could not be opened (handle 0): every command shows the failure
// message its store operation has, or does nothing; none shows a record that is not stored.
#include <gtest/gtest.h>

#include "app/form_ids.h"
#include "app/form_save.h"
#include "app/tests/form_fixture.h"

namespace venra::app::test {
namespace {

using Texts = std::vector<std::string>;

class UnopenedDatabaseTest : public FormTest {
 protected:
  void SetUp() override {
    FormTest::SetUp();
    ASSERT_EQ(storeClose(program().storeHandle), 1);
    program().storeHandle = 0;
    open();
    form().storeDialogs.list = [this](MainForm&) { ++dialogsOpened; };
    form().storeDialogs.exportDialog = [this](MainForm&) { ++dialogsOpened; };
  }
  // Runs the command with every question answered Yes; the messages it showed.
  Texts messagesOf(int command) {
    platform::ScriptedMessageBoxes boxes([](const platform::MessageBoxCall& call) {
      return (call.style & 0x0F) == platform::kMbYesNo ? platform::kIdYes : platform::kIdOk;
    });
    click(command);
    return boxes.texts();
  }
  bool formIsEmpty() {
    for (const AddressField& field : kAddressFields)
      if (!shown(field.controlId).empty()) return false;
    return true;
  }
  int dialogsOpened = 0;
};

TEST_F(UnopenedDatabaseTest, TheListOpensNoDialogAndShowsNoLines) {
  type(200, "Meier");
  EXPECT_EQ(messagesOf(form::kList), Texts{});
  EXPECT_EQ(dialogsOpened, 0);
  EXPECT_EQ(shown(200), "Meier");
}

TEST_F(UnopenedDatabaseTest, StepsAndSearchesShowNoRecord) {
  for (int command : {form::kNext, form::kPrevious, form::kFirstOfGroup, form::kSearch,
                      form::kFirstTab + 12, form::kLastOfGroup}) {
    SCOPED_TRACE(command);
    EXPECT_EQ(messagesOf(command), Texts{});
    EXPECT_TRUE(formIsEmpty());
  }
  messagesOf(form::kAllTab);
  EXPECT_EQ(messagesOf(form::kLastOfGroup), Texts{kLastFailedText});  // the last of all
  EXPECT_TRUE(formIsEmpty());
}

TEST_F(UnopenedDatabaseTest, SaveAndDeleteTellTheyFailedAndKeepTheForm) {
  type(199, "KUNDE");
  type(200, "Meier");
  EXPECT_EQ(messagesOf(form::kSave), (Texts{kAddFailedText, kAddFailedText, kEntryExistsText}));
  EXPECT_EQ(shown(200), "Meier");
  EXPECT_EQ(messagesOf(form::kDelete), (Texts{kDeleteQuestion, kDeleteFailedText}));
  EXPECT_EQ(shown(200), "Meier");
}

}  // namespace
}  // namespace venra::app::test
