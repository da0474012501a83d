// Without a QApplication (a program started with no display): message boxes go to standard
// error with their safe answer, and the other services decline quietly.
#include <gtest/gtest.h>

#include "platform/clipboard.h"
#include "platform/help.h"
#include "platform/message_box.h"

namespace venra::platform {
namespace {

TEST(NoDisplay, MessageBoxesGoToStandardErrorInUtf8) {
  testing::internal::CaptureStderr();
  const int ok = messageBox("Die Installation von ist beendet. Viel Spass!.", kMbIconInformation,
                            "Installation");
  const int answer = messageBox(
      "M\xF6"
      "chten Sie l\xF6schen?",
      kMbIconQuestion | kMbYesNo);
  const std::string written = testing::internal::GetCapturedStderr();
  EXPECT_EQ(ok, kIdOk);
  EXPECT_EQ(answer, kIdNo);  // nobody to ask: the answer that changes nothing
  EXPECT_NE(written.find("Installation: Die Installation von ist beendet. Viel Spass!.\n"),
            std::string::npos);
  EXPECT_NE(written.find("Möchten Sie löschen?\n"), std::string::npos);
}

TEST(NoDisplay, ClipboardAndHelpDeclineQuietly) {
  EXPECT_FALSE(setClipboardText("x"));
  EXPECT_FALSE(clipboardText().has_value());
  EXPECT_FALSE(clipboardHasImage());
  EXPECT_TRUE(clipboardImage().isNull());
  winHelp(nullptr, kHelpContext, 100);
  EXPECT_FALSE(helpViewerOpen());
}

}  // namespace
}  // namespace venra::platform
