// The form's picture menu state and the picture file of a record.
#include "app/form_picture.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "app/tests/form_fixture.h"

namespace venra::test {
namespace {

TEST(PictureFileName, IsTheRecordNumberAsASigned16BitNumber) {
  EXPECT_EQ(pictureFileName(12), "BMP12.bmp");
  EXPECT_EQ(pictureFileName(0), "BMP0.bmp");
  EXPECT_EQ(pictureFileName(40000), "BMP-25536.bmp");
}

TEST(PictureFileName, DeletingAMissingFileIsNoError) {
  TempDir dir;
  { std::ofstream("BMP7.bmp") << "x"; }
  deleteRecordPicture(7);
  deleteRecordPicture(7);
  EXPECT_FALSE(std::filesystem::exists("BMP7.bmp"));
}

using FormPictureTest = FormTest;

TEST_F(FormPictureTest, DisplayChoiceKeepsOneCheckMarkAndNeverDisablesTheButton) {
  open();
  EXPECT_TRUE(dialog().isChecked(form::kPictureAlways));
  const struct {
    int choice;
    bool buttonEnabled;
  } steps[] = {{form::kPictureNever, false},
               {form::kPictureOnButton, true},
               {form::kPictureNever, false},
               {form::kPictureAlways, true}};
  for (const auto& step : steps) {
    click(step.choice);
    for (int id = form::kPictureAlways; id <= form::kPictureNever; ++id)
      EXPECT_EQ(dialog().isChecked(id), id == step.choice) << step.choice << " " << id;
    EXPECT_EQ(dialog().isEnabled(form::kShowPicture), step.buttonEnabled) << step.choice;
  }
  EXPECT_EQ(displayOptionsFromMenu(form()), kShowIndex0 | kShowPictureAlways);
}

}  // namespace
}  // namespace venra::test
