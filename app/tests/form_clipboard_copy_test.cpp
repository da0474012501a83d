// The copy text and the copy command 352 onto the real clipboard.
#include <gtest/gtest.h>

#include "app/clipboard_copy.h"
#include "app/tests/form_fixture.h"
#include "platform/clipboard.h"

namespace venra::app::test {
namespace {

AddressRecord fullRecord() {
  AddressRecord r{};
  for (int n = 0; n < kAddressFieldCount; ++n) {
    putFixedText(fieldBytes(r, n), kAddressFields[n].size, "F" + std::to_string(n));
  }
  return r;
}

TEST(CopyTextTest, FollowsTheChosenFieldsInTheirFixedOrder) {
  AddressRecord meier = recordOf({"MEIER", "Meier", "Anna", "", ""});
  const struct {
    AddressRecord record;
    uint32_t fields;
    std::string text;
  } cases[] = {
      {meier, kDefaultClipboardFields, "MEIER\nMeier\nAnna\n\n"},
      {AddressRecord{}, kDefaultClipboardFields, "\n\n\n\n"},
      {fullRecord(), 0x1FFFF,
       "F0\nF16\nF1\nF2\nF3\nF4\nF5 F6\nF7\nF8\nF9\nF10\nF11\nF12\nF13\nF14\nF15\n"},
      {fullRecord(), kCopyPlzOrt | kCopyAnrede, "F16\nF5 F6\n"},
      {fullRecord(), kCopyFreeField1Twin, ""},  // the twin bit alone copies nothing
      {fullRecord(), 0, ""},
  };
  for (const auto& c : cases) EXPECT_EQ(copyText(c.record, c.fields), c.text) << c.fields;
}

TEST(CopyTextTest, LongestTextFitsTheOriginalBlock) {
  AddressRecord r{};
  for (int n = 0; n < kAddressFieldCount; ++n)
    putFixedText(fieldBytes(r, n), kAddressFields[n].size, std::string(40, 'x'));
  EXPECT_EQ(copyText(r, 0x1FFFF).size(), 620u);
}

class FormCopyTest : public FormTest {};

TEST_F(FormCopyTest, CopiesTheRecordBufferNotTheTypedFields) {
  store({"MEIER", "Meier", "Anna", "", ""});
  open();
  click(form::kFirstTab + ('M' - 'A'));
  ASSERT_EQ(shown(200), "Meier");
  click(form::kCopy);
  EXPECT_EQ(platform::clipboardText(), "MEIER\nMeier\nAnna\n\n");

  // A birthday left with Tab goes into the record at once; a changed name only with a save.
  dialog().show();
  type(202, "01.02.1960");
  dialog().setFocus(202);
  dialog().setFocus(204);
  type(200, "Schulz");
  click(form::kCopy);
  EXPECT_EQ(platform::clipboardText(), "MEIER\nMeier\nAnna\n01.02.1960\n");

  // After clearing the form only the line feeds remain.
  clearForm(form());
  click(form::kCopy);
  EXPECT_EQ(platform::clipboardText(), "\n\n\n\n");
}

}  // namespace
}  // namespace venra::app::test
