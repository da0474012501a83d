// Screen captures one after another on an X server without a window manager.
#include "app/tests/capture_rounds.h"

namespace venra::app::test {
namespace {

TEST_F(CaptureRoundsTest, EveryCaptureTakesTheDesktopAndGivesTheFormBack) {
  ASSERT_EQ(x_.windowManagerName(), "");
  captureRepeatedly("no-window-manager.png");
}

}  // namespace
}  // namespace venra::app::test
