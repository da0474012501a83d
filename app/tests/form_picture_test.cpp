// Record pictures on the real form and database files: the display choice, pasting from the
// real clipboard, zoom and scroll, the picture file on save, display and delete, and the
// screen capture over a scripted screen picture.
#include "app/form_picture.h"

#include <gtest/gtest.h>

#include <QMenu>
#include <QScreen>
#include <QScrollBar>
#include <filesystem>
#include <fstream>

#include "app/tests/picture_fixture.h"
#include "pictures/picture_file.h"
#include "platform/clipboard.h"
#include "platform/cursor.h"
#include "platform/screen.h"

namespace venra::app::test {

using venra::test::TempDir;

using pictures::pictureFileName;
using pictures::readPictureFile;
using pictures::writePictureFile;

namespace {

using platform::kIdYes;

constexpr int kMatchcode = 199, kNachname = 200, kVorname = 201;

TEST(PictureFileName, IsTheRecordNumberAsASigned16BitNumber) {
  EXPECT_EQ(pictureFileName(12), "BMP12.bmp");
  EXPECT_EQ(pictureFileName(0), "BMP0.bmp");
  // Numbers above 32767 wrap into the negative range: 40000 - 65536 = -25536.
  EXPECT_EQ(pictureFileName(40000), "BMP-25536.bmp");
}

TEST(PictureFileName, DeletingAMissingFileIsNoError) {
  TempDir dir;
  { std::ofstream("BMP7.bmp") << "x"; }
  deleteRecordPicture(7);
  // The second call finds no file any more and has to return quietly.
  deleteRecordPicture(7);
  EXPECT_FALSE(std::filesystem::exists("BMP7.bmp"));
  // A failed record number lookup names no file: BMP-1.bmp belongs to record 65535.
  { std::ofstream("BMP-1.bmp") << "x"; }
  // By the same wrap as above, 65535 - 65536 = -1, so a delete that simply built the name from -1
  // would remove another record's picture.
  deleteRecordPicture(-1);
  EXPECT_TRUE(std::filesystem::exists("BMP-1.bmp"));
}

using FormPictureMenuTest = FormTest;

// The steps enter the "never" choice from both other choices and leave it to both, so the button
// must come back each time and not only lose its enabled state.
TEST_F(FormPictureMenuTest, DisplayChoiceKeepsOneCheckMarkAndNeverDisablesTheButton) {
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
    // The loop relies on the three choices having consecutive ids. Exactly the chosen one may
    // carry the check mark.
    for (int id = form::kPictureAlways; id <= form::kPictureNever; ++id)
      EXPECT_EQ(dialog().isChecked(id), id == step.choice) << step.choice << " " << id;
    EXPECT_EQ(dialog().isEnabled(form::kShowPicture), step.buttonEnabled) << step.choice;
  }
  // The last step chose "always" and the index was not touched, so the options combine that choice
  // with index 0.
  EXPECT_EQ(displayOptionsFromMenu(form()), kShowIndex0 | kShowPictureAlways);
}

class FormPictureTest : public PictureFormTest {
 protected:
  // The two names start with different letters, so showPerson('A') and showPerson('B') each reach
  // one known record. Neither has a picture file yet. The form is not opened here; each test does
  // that after the records are stored.
  void SetUp() override {
    FormTest::SetUp();
    store({"KUNDE", "Adam", "Eva", "", ""});
    store({"KUNDE", "Berg", "Ida", "", ""});
  }
  // A pixel of the picture window, in its client coordinates, as it draws itself.
  QColor windowPixel(int x, int y) {
    // The client area's origin is known in screen coordinates, while grab() returns the widget's
    // own picture, so the point is mapped back into the widget first. Because the widget draws
    // itself, windows lying over it do not matter.
    QWidget* widget = form().pictureWindow->widget();
    const platform::Rect client = form().pictureWindow->screenRect();
    const QPoint inside = widget->mapFromGlobal(QPoint(client.x + x, client.y + y));
    return widget->grab().toImage().pixelColor(inside);
  }
  QScrollBar* bar(int id) { return byId<QScrollBar>(window(), id); }
  // A save clears the form, so a test must show the person again before it reads the record or its
  // number. The scripted Yes lasts only for this call.
  void saveShownPerson() {
    platform::ScriptedMessageBoxes yes({kIdYes});  // overwrite the shown record
    click(form::kSave);
  }
};

TEST_F(FormPictureTest, APastedPictureIsSavedWithTheRecordAndReadBackOnDisplay) {
  openWithPictureWindow();
  showPerson('A');
  // The number is kept now because the save empties the form and the delete removes the record,
  // yet the file name is needed after both.
  const int32_t adam = shownRecordNumber();
  ASSERT_GT(adam, 0);
  EXPECT_FALSE(std::filesystem::exists(pictureFileName(adam)));

  ASSERT_TRUE(platform::setClipboardImage(positions(40, 30, 200)));
  click(form::kPastePicture);
  EXPECT_TRUE(form().pastedPicture);
  EXPECT_TRUE(dialog().isVisible(form::kVerticalScroll));
  for (int id = form::kFirstZoom; id <= form::kLastZoom; ++id) EXPECT_TRUE(dialog().isVisible(id));
  // positions() gives each pixel its own coordinates as red and green and the last argument as
  // blue. A pixel therefore tells both which picture is shown and from which point: (10, 20) in
  // the window is picture pixel (10, 20) as long as nothing is scrolled.
  EXPECT_EQ(windowPixel(10, 20), QColor(10, 20, 200));

  saveShownPerson();
  ASSERT_TRUE(std::filesystem::exists(pictureFileName(adam)));
  EXPECT_EQ(readPictureFile(pictureFileName(adam)).size(), QSize(40, 30));
  EXPECT_EQ(shown(kNachname), "");  // the save cleared the form
  EXPECT_FALSE(form().pastedPicture);

  // Berg has no file, so Adam's picture, its file name and the scroll bar must all go when the
  // record changes.
  showPerson('B');
  EXPECT_EQ(shown(form::kPictureFileName), "");
  EXPECT_NE(windowPixel(10, 20), QColor(10, 20, 200));
  EXPECT_FALSE(dialog().isVisible(form::kVerticalScroll));

  showPerson('A');
  EXPECT_EQ(shown(form::kPictureFileName), pictureFileName(adam));
  EXPECT_EQ(pictureFlagOf(form().record), 1);
  EXPECT_EQ(windowPixel(10, 20), QColor(10, 20, 200));
  // A picture read from its file does not count as pasted. The next save therefore has no new
  // picture to write and must leave the existing file and flag as they are.
  EXPECT_FALSE(form().pastedPicture);

  // Saved again without a paste: the file and the flag stay.
  saveShownPerson();
  EXPECT_TRUE(std::filesystem::exists(pictureFileName(adam)));
  showPerson('A');
  EXPECT_EQ(pictureFlagOf(form().record), 1);

  // Deleting the record removes its picture file.
  platform::ScriptedMessageBoxes yes({kIdYes});
  click(form::kDelete);
  EXPECT_FALSE(std::filesystem::exists(pictureFileName(adam)));
}

// A new record has no number until it has been added, so the picture can only be named after the
// record is stored. No Yes is scripted: the fixture's default answers are OK or No, and the save
// has to succeed with those.
TEST_F(FormPictureTest, ANewRecordGetsThePastedPictureUnderItsOwnNumber) {
  openWithPictureWindow();
  type(kMatchcode, "NEU");
  type(kNachname, "Zahn");
  type(kVorname, "Udo");
  ASSERT_TRUE(platform::setClipboardImage(positions(12, 8, 50)));
  click(form::kPastePicture);
  click(form::kSave);
  showPerson('Z');
  ASSERT_EQ(shown(kNachname), "Zahn");
  EXPECT_EQ(pictureFlagOf(form().record), 1);
  EXPECT_EQ(readPictureFile(pictureFileName(shownRecordNumber())).pixelColor(3, 4),
            QColor(3, 4, 50));
}

TEST_F(FormPictureTest, ZoomAndScrollCommands) {
  openWithPictureWindow();
  // The page size is read from the form, not written down, so the expected values below follow the
  // window's real size.
  const int pageWidth = form().picture.pageWidth;
  const int pageHeight = form().picture.pageHeight;
  ASSERT_GT(pageWidth, 20);
  ASSERT_GT(pageHeight, 20);
  showPerson('A');
  ASSERT_TRUE(platform::setClipboardImage(positions(pageWidth + 100, pageHeight + 60)));
  click(form::kPastePicture);
  // A bar's maximum is the picture size minus the page size, here 100 across and 60 down.
  EXPECT_EQ(bar(form::kHorizontalScroll)->maximum(), 100);
  EXPECT_EQ(bar(form::kVerticalScroll)->maximum(), 60);

  click(form::kFirstZoom + 1);  // 633 twice: 50 pixels wider and higher
  click(form::kFirstZoom + 1);
  // Each press adds 25 pixels to both sides: 100 + 2 * 25 = 150 beyond the page width and 60 + 50
  // = 110 beyond its height.
  EXPECT_EQ(form().picture.currentPicture.size(), QSize(pageWidth + 150, pageHeight + 110));
  EXPECT_EQ(bar(form::kHorizontalScroll)->maximum(), 150);

  // A line and a page to the right, a line down: the window shows the picture from there.
  bar(form::kHorizontalScroll)->triggerAction(QAbstractSlider::SliderSingleStepAdd);
  bar(form::kHorizontalScroll)->triggerAction(QAbstractSlider::SliderPageStepAdd);
  bar(form::kVerticalScroll)->triggerAction(QAbstractSlider::SliderSingleStepAdd);
  platform::processPendingMessages();
  // A line is 1 pixel and a page is the page width, limited by the bar's maximum of 150. A page
  // width of 120 would give 121, one of 200 would give 150.
  EXPECT_EQ(form().picture.scrollX, std::min(1 + pageWidth, 150));
  EXPECT_EQ(form().picture.scrollY, 1);
  EXPECT_EQ(bar(form::kHorizontalScroll)->value(), form().picture.scrollX);
  EXPECT_EQ(bar(form::kVerticalScroll)->value(), 1);

  // A larger window: the picture scrolls no further than it still can.
  form().pictureWindow->setScreenRect({form().pictureWindow->screenRect().x,
                                       form().pictureWindow->screenRect().y, pageWidth + 100,
                                       pageHeight});
  platform::processPendingMessages();
  EXPECT_EQ(form().picture.pageWidth, pageWidth + 100);
  // The page grew by 100 while the picture kept its size, so 150 - 100 = 50 pixels remain to
  // scroll, and an offset beyond that is pulled back to 50.
  EXPECT_EQ(bar(form::kHorizontalScroll)->maximum(), 50);
  EXPECT_EQ(form().picture.scrollX, std::min(1 + pageWidth, 50));
  placePictureWindow(form());
  platform::processPendingMessages();
  // The steps below compare with the first page width, so the window must be back at its old size
  // before they run.
  ASSERT_EQ(form().picture.pageWidth, pageWidth);

  // With picture and page equal in size nothing is left to scroll, so the old offset has to return
  // to 0 as well.
  click(form::kFirstZoom + 4);  // 636: fits the window exactly
  EXPECT_EQ(form().picture.currentPicture.size(), QSize(pageWidth, pageHeight));
  EXPECT_EQ(bar(form::kHorizontalScroll)->maximum(), 0);
  EXPECT_EQ(bar(form::kVerticalScroll)->maximum(), 0);
  EXPECT_EQ(form().picture.scrollX, 0);

  // The saved file holds what the window shows.
  saveShownPerson();
  showPerson('A');
  // The size is that of the zoomed picture, not of the larger one that was pasted.
  EXPECT_EQ(readPictureFile(pictureFileName(shownRecordNumber())).size(),
            QSize(pageWidth, pageHeight));
}

TEST_F(FormPictureTest, TheVerticalThumbScrollsWhileDraggedTheHorizontalOneWhenLetGo) {
  openWithPictureWindow();
  showPerson('A');
  ASSERT_TRUE(platform::setClipboardImage(
      positions(form().picture.pageWidth + 80, form().picture.pageHeight + 80)));
  click(form::kPastePicture);
  // The slider is marked as held before it moves, so Qt treats the change as a drag. Both calls
  // leave the thumb held, which lets the test look at the offsets before it lets go.
  const auto drag = [this](int id, int to, bool release) {
    QScrollBar* scrollBar = bar(id);
    scrollBar->setSliderDown(true);
    scrollBar->setSliderPosition(to);
    platform::processPendingMessages();
    if (release) {
      scrollBar->setSliderDown(false);
      platform::processPendingMessages();
    }
  };
  drag(form::kVerticalScroll, 30, false);
  EXPECT_EQ(form().picture.scrollY, 30);
  // With 30 rows scrolled away, the window's corner shows picture pixel (0, 30).
  EXPECT_EQ(windowPixel(0, 0), QColor(0, 30, 0));
  drag(form::kHorizontalScroll, 40, false);
  // The horizontal thumb already stands at 40, but the picture must not move until the release
  // below.
  EXPECT_EQ(form().picture.scrollX, 0);
  bar(form::kHorizontalScroll)->setSliderDown(false);
  platform::processPendingMessages();
  EXPECT_EQ(form().picture.scrollX, 40);
  EXPECT_EQ(windowPixel(0, 0), QColor(40, 30, 0));
  bar(form::kVerticalScroll)->setSliderDown(false);
  platform::processPendingMessages();
  EXPECT_EQ(form().picture.scrollY, 30);
}

TEST_F(FormPictureTest, ThePasteMenuItemFollowsTheClipboard) {
  openWithPictureWindow();
  QMenu* menu = nullptr;
  // The menu is found through the id property of its action, so the test does not depend on its
  // title or position.
  for (QMenu* m : window()->findChildren<QMenu*>())
    for (QAction* a : m->actions())
      if (a->property("id").toInt() == form::kPastePicture) menu = m;
  ASSERT_NE(menu, nullptr);
  platform::setClipboardText("kein Bild");
  // The item's state is brought up to date when its menu is about to open. Emitting the signal
  // runs that step without opening the menu, which is why it is repeated after the clipboard
  // changes.
  emit menu->aboutToShow();
  EXPECT_FALSE(dialog().isEnabled(form::kPastePicture));
  platform::setClipboardImage(positions(4, 4));
  emit menu->aboutToShow();
  EXPECT_TRUE(dialog().isEnabled(form::kPastePicture));
}

TEST_F(FormPictureTest, DisplayOptionsDecideWhenTheFileIsRead) {
  openWithPictureWindow();
  // Berg by a step that moved: at the start or end of the file the picture button does nothing.
  const auto showBerg = [this] {
    showPerson('A');
    click(form::kNext);
    ASSERT_EQ(shown(kNachname), "Berg");
  };
  showBerg();
  const std::string name = pictureFileName(shownRecordNumber());
  // The file is written directly, after Berg was shown and without a save, so the steps below test
  // only when the display reads it. Its blue of 99 tells it apart from the later paste with 33.
  ASSERT_TRUE(writePictureFile(name, positions(20, 20, 99)));

  // 771: the first press of 248 shows the picture, the second clears the window.
  click(form::kPictureOnButton);
  showBerg();
  EXPECT_EQ(shown(form::kPictureFileName), "");
  EXPECT_NE(windowPixel(5, 5), QColor(5, 5, 99));
  click(form::kShowPicture);
  EXPECT_EQ(shown(form::kPictureFileName), name);
  EXPECT_EQ(windowPixel(5, 5), QColor(5, 5, 99));
  click(form::kShowPicture);
  EXPECT_NE(windowPixel(5, 5), QColor(5, 5, 99));

  // 772: never read, but a paste still shows and a save still writes.
  click(form::kPictureNever);
  showBerg();
  EXPECT_EQ(shown(form::kPictureFileName), "");
  EXPECT_FALSE(dialog().isEnabled(form::kShowPicture));
  platform::setClipboardImage(positions(20, 20, 33));
  click(form::kPastePicture);
  EXPECT_EQ(windowPixel(5, 5), QColor(5, 5, 33));
  // The paste with blue 33 replaces the file with blue 99, although this choice keeps files from
  // being read on display.
  saveShownPerson();
  EXPECT_EQ(readPictureFile(name).pixelColor(5, 5), QColor(5, 5, 33));

  // 770: a record without a file shows an empty window.
  click(form::kPictureAlways);
  showPerson('A');
  EXPECT_EQ(shown(form::kPictureFileName), "");
  // Berg's picture was the last one in the window, so any pixel of it left behind would show here.
  EXPECT_NE(windowPixel(5, 5), QColor(5, 5, 33));
}

TEST_F(FormPictureTest, ADamagedPictureFileShowsNoPicture) {
  openWithPictureWindow();
  showPerson('A');
  const std::string name = pictureFileName(shownRecordNumber());
  {
    // The file begins with the bitmap signature, so it looks like a picture at first, but the 60
    // bytes after it form no usable header.
    std::ofstream out(name, std::ios::binary);
    out << "BM" << std::string(60, '\xff');
  }
  // Adam was on display before the damaged file existed. Going to Berg and back makes the form
  // read the file.
  showPerson('B');
  showPerson('A');
  EXPECT_EQ(shown(kNachname), "Adam");
  EXPECT_EQ(shown(form::kPictureFileName), "");
  EXPECT_TRUE(form().picture.recordPicture.isNull());
}

// A screen picture with a known pattern, at the size of the offscreen screen.
QImage scriptedScreen() {
  // With the size of the real screen, a screen coordinate and a pixel of this picture are the same
  // point, so captured colours tell where they were taken.
  const QSize size = QGuiApplication::primaryScreen()->geometry().size();
  return positions(size.width(), size.height(), 77);
}

TEST_F(FormPictureTest, ACaptureDraggedUpwardsBecomesThePastedPictureAndStaysOnTheClipboard) {
  // The scripted screen has to be in place before the capture is started, because the picture is
  // taken before the overlay appears.
  platform::ScriptedScreenGrab screen(scriptedScreen);
  openWithPictureWindow();
  showPerson('A');
  click(form::kCapture);
  // The overlay does not have to be there when the click returns, so the test waits for it before
  // it checks the cursor and drags.
  ASSERT_TRUE(waitUntil([] { return captureOverlay() != nullptr; }));
  EXPECT_EQ(platform::currentCursor(), platform::CursorShape::kCross);
  EXPECT_TRUE(dialog().isMinimized());

  // From (90, 70) up and left to (50, 40) on the screen: 40 x 30 pixels from (50, 40).
  dragOnScreen(captureOverlay(), QPoint(90, 70), QPoint(50, 40));
  platform::processPendingMessages();

  EXPECT_EQ(captureOverlay(), nullptr);
  EXPECT_FALSE(dialog().isMinimized());
  EXPECT_FALSE(form().pictureWindow->widget()->isEnabled());
  EXPECT_EQ(platform::currentCursor(), platform::CursorShape::kArrow);
  ASSERT_TRUE(form().pastedPicture);
  const QImage& picture = form().picture.currentPicture;
  ASSERT_EQ(picture.size(), QSize(40, 30));
  EXPECT_EQ(picture.pixelColor(0, 0), QColor(50, 40, 77));
  // The last pixel lies at 50 + 39 = 89 and 40 + 29 = 69, so the point where the drag began, (90,
  // 70), is itself outside the picture.
  EXPECT_EQ(picture.pixelColor(39, 29), QColor(89, 69, 77));
  EXPECT_EQ(platform::clipboardImage().size(), QSize(40, 30));
}

TEST_F(FormPictureTest, ACaptureThatSpansNothingLeavesTheClipboardAlone) {
  platform::ScriptedScreenGrab screen(scriptedScreen);
  openWithPictureWindow();
  // The text is there so that any write to the clipboard would be noticed. The drag is 30 pixels
  // wide but 0 high, which yields no picture; the overlay must still close and the form come back.
  platform::setClipboardText("vorher");
  click(form::kCapture);
  ASSERT_TRUE(waitUntil([] { return captureOverlay() != nullptr; }));
  dragOnScreen(captureOverlay(), QPoint(30, 30), QPoint(60, 30));  // no height
  platform::processPendingMessages();
  EXPECT_EQ(captureOverlay(), nullptr);
  EXPECT_FALSE(dialog().isMinimized());
  EXPECT_FALSE(form().pastedPicture);
  EXPECT_EQ(platform::clipboardText(), "vorher");
}

}  // namespace
}  // namespace venra::app::test
