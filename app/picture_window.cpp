/*
 * Creates, places and hides the window over the form's picture area. Messages go first to the
 * picture part and then to the procedure here, whose result is returned. The form must outlive the
 * window, because the handler keeps a plain pointer to it.
 */
#include "app/picture_window.h"

#include "app/form_picture.h"
#include "app/main_form.h"
#include "platform/message_loop.h"

namespace venra::app {

int BILD(platform::Dialog& window, const platform::Message& message) {
  switch (message.kind) {
    case platform::MessageKind::kInit:
      window.setWindowEnabled(false);  // no input outside a screen capture
      return 1;
    case platform::MessageKind::kDestroy:
      platform::postQuitMessage(0);
      return 0;
    default:
      return 0;
  }
}

std::unique_ptr<platform::Dialog> createPictureWindow(MainForm& form) {
  MainForm* owner = &form;
  // What the window shows and its screen capture are the form's picture part.
  return platform::Dialog::createModeless(
      "BILD", form.dialog.get(),
      [owner](platform::Dialog& window, const platform::Message& message) {
        pictureWindowMessage(*owner, window, message);
        return BILD(window, message);
      });
}

void placePictureWindow(MainForm& form) {
  if (!form.dialog || !form.pictureWindow) return;
  platform::Rect horizontal = form.dialog->controlScreenRect(form::kHorizontalScroll);
  platform::Rect vertical = form.dialog->controlScreenRect(form::kVerticalScroll);
  // A horizontal bar at x 10, 200 wide and 16 high, and a vertical one at y 20, 150 high, give an
  // area at 10, 20 of 184 by 150.
  platform::Rect area{horizontal.x, vertical.y, horizontal.width - horizontal.height,
                      vertical.height};
  form.pictureWindow->setScreenRect(area);
  form.pictureWindow->repaint();
  form.pictureWindow->showInactive();
}

void hidePictureWindow(MainForm& form) {
  if (form.pictureWindow) form.pictureWindow->hide();
}

}  // namespace venra::app
