// Record pictures on a real X server: a screen capture dragged over a window of known pixels,
// and a picture of the form showing a record with its picture (screenshots/).
#include <gtest/gtest.h>

#include <QLabel>
#include <QPixmap>
#include <QWindow>
#include <filesystem>

#include "app/form_picture.h"
#include "app/tests/picture_fixture.h"
#include "platform/clipboard.h"
#include "platform/mouse_capture.h"
#include "platform/screen.h"

namespace venra::app::test {
namespace {

class FormPictureScreenTest : public PictureFormTest {
 protected:
  void SetUp() override {
    FormTest::SetUp();
    store({"KUNDE", "Meier", "Anna", "10115", ""});
    // As the program starts: the form, then the picture window over it.
    open();
    dialog().show();
    ASSERT_TRUE(waitUntil([this] { return window()->windowHandle()->isExposed(); }));
    form().pictureWindow = createPictureWindow(form());
    placePictureWindow(form());
    platform::processPendingMessages();
    showPerson('M');
  }
};

TEST_F(FormPictureScreenTest, ACaptureTakesThePixelsOfAnotherWindowOnTheScreen) {
  // A window of known pixels in the lower right of the screen, away from the form.
  QLabel known;
  known.setWindowFlags(Qt::Window | Qt::FramelessWindowHint);
  known.setPixmap(QPixmap::fromImage(positions(200, 150, 140)));
  known.setGeometry(1000, 800, 200, 150);
  known.show();
  ASSERT_TRUE(waitUntil([&known] { return known.windowHandle()->isExposed(); }));
  waitUntil([] { return false; }, 100);
  const QPoint origin = known.mapToGlobal(QPoint(0, 0));

  click(form::kCapture);
  ASSERT_TRUE(waitUntil([] { return captureOverlay() != nullptr; }));
  // The form has left the screen before it was read.
  const platform::Rect formArea = dialog().screenRect();
  const QPoint middle(formArea.width / 2, formArea.height / 2);
  const QImage formPicture = window()->grab().toImage();
  const QImage underForm = platform::capturedScreenArea(formArea);
  ASSERT_FALSE(underForm.isNull());
  EXPECT_NE(
      underForm.pixelColor(middle),
      formPicture.pixelColor(window()->mapFromGlobal(QPoint(formArea.x, formArea.y) + middle)));
  EXPECT_FALSE(form().pictureWindow->widget()->isVisible());
  // Dragged from the lower right up to the upper left: 100 x 80 pixels from (20, 30).
  dragOnScreen(captureOverlay(), origin + QPoint(120, 110), origin + QPoint(20, 30));
  platform::processPendingMessages();

  EXPECT_EQ(captureOverlay(), nullptr);
  ASSERT_TRUE(form().pastedPicture);
  const QImage& picture = form().picture.currentPicture;
  ASSERT_EQ(picture.size(), QSize(100, 80));
  for (const QPoint& at : {QPoint(0, 0), QPoint(99, 79), QPoint(37, 51)})
    EXPECT_EQ(picture.pixelColor(at), QColor(20 + at.x(), 30 + at.y(), 140))
        << at.x() << "," << at.y();
  EXPECT_EQ(platform::clipboardImage().size(), QSize(100, 80));
  EXPECT_FALSE(dialog().isMinimized());
  EXPECT_TRUE(window()->isVisible());
  EXPECT_TRUE(waitUntil([this] { return form().pictureWindow->widget()->isVisible(); }));
}

TEST_F(FormPictureScreenTest, FormWithARecordAndItsPicture) {
  // A small portrait: a face-coloured disc on blue.
  QImage portrait(160, 120, QImage::Format_RGB32);
  portrait.fill(QColor(40, 70, 140));
  for (int y = 0; y < 120; ++y)
    for (int x = 0; x < 160; ++x)
      if ((x - 80) * (x - 80) + (y - 60) * (y - 60) < 45 * 45)
        portrait.setPixelColor(x, y, QColor(235, 190, 150));
  ASSERT_TRUE(platform::setClipboardImage(portrait));
  click(form::kPastePicture);
  {
    platform::ScriptedMessageBoxes yes({platform::kIdYes});
    click(form::kSave);
  }
  showPerson('M');
  ASSERT_EQ(shown(200), "Meier");
  ASSERT_NE(shown(form::kPictureFileName), "");
  waitUntil([] { return false; }, 200);

  // The picture window is a window of its own over the form: the screen shows both.
  const QRect area = window()->frameGeometry();
  const QImage screen = platform::grabScreen().copy(area);
  ASSERT_FALSE(screen.isNull());
  const platform::Rect inside = form().pictureWindow->screenRect();
  EXPECT_EQ(screen.pixelColor(inside.x - area.x() + 80, inside.y - area.y() + 60),
            QColor(235, 190, 150));
  std::filesystem::create_directories(VENRA_SCREENSHOT_DIR);
  EXPECT_TRUE(screen.save(QString::fromUtf8(VENRA_SCREENSHOT_DIR "/form-record-with-picture.png")));
}

}  // namespace
}  // namespace venra::app::test
