#pragma once
// Screen captures one after another on a real X server, each checked from outside by a second
// X client: while the screen is grabbed none of the program's windows is on it, the captured
// picture is exactly the desktop under the form (a pattern whose every pixel tells where it
// is), and afterwards the form is back on the screen, in its normal state, and active.
// VENRA_CAPTURE_ROUNDS sets how many captures a run makes.

#include <gtest/gtest.h>

#include <QGuiApplication>
#include <QScreen>
#include <QWindow>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "app/tests/picture_fixture.h"
#include "platform/screen.h"
#include "testsupport/x11_observer.h"

namespace venra::app::test {

using venra::test::desktopPixel;
using venra::test::X11Observer;

inline constexpr int kDesktopMark = 201;
inline constexpr int kDefaultCaptureRounds = 20;

inline int captureRounds() {
  const char* wanted = std::getenv("VENRA_CAPTURE_ROUNDS");
  const int rounds = wanted != nullptr ? std::atoi(wanted) : 0;
  return rounds > 0 ? rounds : kDefaultCaptureRounds;
}

class CaptureRoundsTest : public PictureFormTest {
 protected:
  void SetUp() override {
    PictureFormTest::SetUp();
    ASSERT_TRUE(x_.connected());
    x_.paintDesktop(kDesktopMark);
    store({"KUNDE", "Meier", "Anna", "10115", ""});
    open();
    dialog().show();
    form().pictureWindow = createPictureWindow(form());
    placePictureWindow(form());
    platform::processPendingMessages();
    showPerson('M');
    ASSERT_TRUE(waitUntil([this] { return formBack().empty(); }, 5000)) << formBack();
  }
  void TearDown() override {
    x_.clearDesktop();
    PictureFormTest::TearDown();
  }

  xcb_window_t formId() { return static_cast<xcb_window_t>(window()->winId()); }
  xcb_window_t pictureId() {
    return static_cast<xcb_window_t>(form().pictureWindow->widget()->winId());
  }

  // What is wrong with the form being back on the screen, normal and active; "" when nothing.
  std::string formBack() {
    const X11Observer::WindowFacts f = x_.facts(formId());
    const bool managed = !x_.windowManagerName().empty();
    std::string wrong;
    if (dialog().isMinimized()) wrong += "minimized for Qt; ";
    if (!window()->isActiveWindow()) wrong += "not active for Qt; ";
    if (!f.viewable || !f.frameViewable) wrong += "not on the screen; ";
    if (f.hiddenState || f.wmState == 3 || (managed && f.wmState != 1))
      wrong += "not in its normal state for the window manager; ";
    if (!f.hasFocus || (managed && !f.activeForWm)) wrong += "not holding the focus; ";
    return wrong.empty() ? wrong : wrong + "(" + X11Observer::describe(f) + ")";
  }

  // Where the form lies on the screen with its frame, and a margin around it.
  QRect aroundForm() {
    const QRect screen = QGuiApplication::primaryScreen()->geometry();
    return x_.frameRect(formId()).adjusted(-12, -12, 12, 12).intersected(screen);
  }

  // Pixels of `picture` (taken from `area` of the screen) that are not the desktop's.
  static int foreignPixels(const QImage& picture, const QRect& area, QPoint* first) {
    int wrong = 0;
    for (int y = 0; y < picture.height(); ++y) {
      for (int x = 0; x < picture.width(); ++x) {
        const QColor want = desktopPixel(area.x() + x, area.y() + y, kDesktopMark);
        if (picture.pixelColor(x, y).rgb() == want.rgb()) continue;
        if (wrong++ == 0) *first = QPoint(x, y);
      }
    }
    return wrong;
  }

  void save(const QImage& image, const std::string& name) {
    std::filesystem::create_directories(VENRA_SCREENSHOT_DIR);
    image.save(QString::fromStdString(std::string(VENRA_SCREENSHOT_DIR "/") + name));
  }

  // One capture of the area around the form, dragged one way or the other.
  void captureAroundForm(int round, const std::string& screenshotName) {
    const QRect area = aroundForm();
    click(form::kCapture);
    ASSERT_TRUE(waitUntil([] { return captureOverlay() != nullptr; }, 8000));
    // While the screen is shown for the drag, nothing of the program but that picture is up.
    EXPECT_FALSE(x_.facts(formId()).frameViewable);
    EXPECT_FALSE(x_.facts(pictureId()).frameViewable);
    if (round == 0) save(platform::grabScreen(), "capture-during-" + screenshotName);
    const QPoint last = area.bottomRight() + QPoint(1, 1);
    if (round % 2 == 0) {
      dragOnScreen(captureOverlay(), last, area.topLeft());
    } else {
      dragOnScreen(captureOverlay(), area.topLeft(), last);
    }
    platform::processPendingMessages();

    // The capture waited for the form to come back: it is there as the capture returns.
    EXPECT_EQ(formBack(), "");
    EXPECT_EQ(captureOverlay(), nullptr);
    EXPECT_TRUE(waitUntil([this] { return x_.facts(pictureId()).frameViewable; }));
    ASSERT_TRUE(form().pastedPicture);
    const QImage& picture = form().picture.currentPicture;
    ASSERT_EQ(picture.size(), area.size());
    QPoint first;
    const int wrong = foreignPixels(picture, area, &first);
    if (wrong != 0) save(picture, "failed-" + screenshotName);
    ASSERT_EQ(wrong, 0) << "the first at " << first.x() << "," << first.y() << " of " << area.x()
                        << "," << area.y() << " " << area.width() << "x" << area.height();
    // And the screen shows it in the picture window over the form, from its top-left corner.
    const platform::Rect view = form().pictureWindow->screenRect();
    const QPoint middle(view.width / 2, view.height / 2);
    const QColor want = desktopPixel(area.x() + middle.x(), area.y() + middle.y(), kDesktopMark);
    EXPECT_TRUE(waitUntil([&] {
      return platform::grabScreen().pixelColor(view.x + middle.x(), view.y + middle.y()) == want;
    })) << "the picture window does not show the captured picture";
  }

  // Captures again and again; the last picture and the screen after it go to screenshots/.
  void captureRepeatedly(const std::string& screenshotName) {
    const int rounds = captureRounds();
    for (int round = 0; round < rounds; ++round) {
      SCOPED_TRACE("capture " + std::to_string(round + 1) + " of " + std::to_string(rounds));
      captureAroundForm(round, screenshotName);
      if (HasFatalFailure() || HasNonfatalFailure()) return;
    }
    save(form().picture.currentPicture, "capture-" + screenshotName);
    waitUntil([] { return false; }, 100);
    save(platform::grabScreen(), "capture-screen-" + screenshotName);
  }

  X11Observer x_;
};

}  // namespace venra::app::test
