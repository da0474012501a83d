/*
 * Turns picture commands, scroll notices and window messages into changes of the one view in
 * form.picture, then repaints the picture window, whose paint hook draws from that same view.
 * Commands enter through pictureCommand and are passed on by id. Picture files are named by the
 * store's current record number, so loading and saving need the store to stand on the right
 * record. The scroll bars and zoom buttons appear on a paste and are hidden again when a record is
 * shown or the form is cleared.
 */
#include "app/form_picture.h"

#include <QPainter>
#include <algorithm>

#include "app/store.h"
#include "engine/bt.h"
#include "pictures/picture_view.h"
#include "pictures/screen_capture.h"
#include "platform/clipboard.h"

namespace venra::app {

using pictures::captureMessage;
using pictures::horizontalScrollTarget;
using pictures::maxScrollX;
using pictures::maxScrollY;
using pictures::paintPictureView;
using pictures::pasteOrZoom;
using pictures::pictureFileName;
using pictures::PictureView;
using pictures::readPictureFile;
using pictures::removePictureFile;
using pictures::startScreenCapture;
using pictures::verticalScrollTarget;
using pictures::visiblePicture;
using pictures::writePictureFile;
namespace zoom = pictures::zoom;

namespace {

// pastePicture hands its command id to pasteOrZoom unchanged, so the form's ids and the picture
// code's must be the same numbers.
static_assert(form::kPastePicture == zoom::kPaste && form::kFirstZoom == zoom::kSmaller &&
              form::kLastZoom == zoom::kNarrower);

// The current record's picture file; none when the store gives no record number.
std::optional<std::string> currentPictureFile(const MainForm& form) {
  // The null buffer asks for the number alone; deleteRecord passes the record buffer to have it
  // filled as well.
  const int32_t number = btRecNum(form.storeHandle, nullptr);
  if (number < 0) return std::nullopt;
  return pictureFileName(number);
}

void repaintPictureWindow(MainForm& form) {
  if (form.pictureWindow) form.pictureWindow->repaint();
}

// The record's own picture leaves the window, which repaints as it is now.
void clearPictureWindow(MainForm& form) {
  form.picture.recordPicture = QImage();
  repaintPictureWindow(form);
}

bool atStartOrEnd() {
  const int16_t status = btStatus();
  return status == kStatusPastStart || status == kStatusPastEnd;
}

// The picture scroll bars and the zoom buttons.
void showPictureControls(MainForm& form, bool visible) {
  form.dialog->setVisible(form::kVerticalScroll, visible);
  form.dialog->setVisible(form::kHorizontalScroll, visible);
  for (int id = form::kFirstZoom; id <= form::kLastZoom; ++id) form.dialog->setVisible(id, visible);
}

void setScrollBars(MainForm& form) {
  const PictureView& view = form.picture;
  form.dialog->scrollSetRange(form::kVerticalScroll, 0, maxScrollY(view));
  form.dialog->scrollSetRange(form::kHorizontalScroll, 0, maxScrollX(view));
  form.dialog->scrollSetPos(form::kVerticalScroll, view.scrollY);
  form.dialog->scrollSetPos(form::kHorizontalScroll, view.scrollX);
}

// 248: shows the record's picture and clears the window in turn.
void toggleRecordPicture(MainForm& form) {
  if (form.dialog->isChecked(form::kPictureNever) || atStartOrEnd()) return;
  // showRecordPicture sets 1, so the first press gives 0 and loads the file, and the second gives
  // 1 and clears. A failed load leaves 0 too, so the press after it clears again.
  form.picture.showToggle = form.picture.showToggle == 1 ? 0 : 1;
  if (form.picture.showToggle == 0) {
    if (!loadRecordPicture(form)) clearPictureWindow(form);
  } else {
    clearPictureWindow(form);
  }
}

void startCapture(MainForm& form) {
  if (form.pictureWindow) startScreenCapture(*form.pictureWindow);
}

}  // namespace

void hidePictureControls(MainForm& form) { showPictureControls(form, false); }

void clearPicture(MainForm& form) {
  form.pastedPicture = false;
  hidePictureControls(form);
  clearPictureWindow(form);
}

void showRecordPicture(MainForm& form) {
  form.pastedPicture = false;
  hidePictureControls(form);
  // A record whose picture is not read shows no other record's file name either.
  bool shown = false;
  if (form.dialog->isChecked(form::kPictureAlways) && btStatus() != kStatusPastStart)
    shown = loadRecordPicture(form);
  if (!shown) {
    form.dialog->setText(form::kPictureFileName, "");
    clearPictureWindow(form);
  }
  form.picture.showToggle = 1;
}

bool loadRecordPicture(MainForm& form) {
  form.dialog->setText(form::kPictureFileName, "");
  const std::optional<std::string> name = currentPictureFile(form);
  QImage picture = name ? readPictureFile(*name) : QImage();
  // A missing record number and an unreadable file both end here. recordPicture is not touched, so
  // the caller has to clear the window, as toggleRecordPicture and showRecordPicture do.
  if (picture.isNull()) {
    form.pastedPicture = false;
    form.picture.currentPicture = QImage();
    return false;
  }
  // A picture that is not null was read from a name, so name holds a value here.
  form.dialog->setText(form::kPictureFileName, *name);
  form.picture.recordPicture = std::move(picture);
  repaintPictureWindow(form);
  return true;
}

void deleteRecordPicture(int32_t recordNumber) {
  if (recordNumber >= 0) removePictureFile(pictureFileName(recordNumber));
}

// A new record has a number only once it is added, so saveRecord calls this after storeAdd.
void saveRecordPicture(MainForm& form) {
  const QImage shown = visiblePicture(form.picture);
  const std::optional<std::string> name = currentPictureFile(form);
  // A file that cannot be written leaves the record saved all the same.
  if (!shown.isNull() && name) writePictureFile(*name, shown);
}

// Changes only the check marks and the button; exitMainForm later collects the marks into the
// settings block. The loop needs consecutive ids: choosing 771 unchecks 770 and 772.
void choosePictureDisplay(MainForm& form, int command) {
  for (int id = form::kPictureAlways; id <= form::kPictureNever; ++id)
    form.dialog->setChecked(id, id == command);
  form.dialog->setEnabled(form::kShowPicture, command != form::kPictureNever);
}

void pastePicture(MainForm& form, int command) {
  const QImage clipboard = command == form::kPastePicture ? platform::clipboardImage() : QImage();
  // An empty clipboard ends a paste before the view is touched; zoom commands go on with a null
  // image, as they bring no new picture.
  if (command == form::kPastePicture && clipboard.isNull()) return;
  if (!pasteOrZoom(form.picture, command, clipboard)) return;
  if (command == form::kPastePicture) showPictureControls(form, true);
  setScrollBars(form);
  repaintPictureWindow(form);
}

void scrollPicture(MainForm& form, int bar, int code, int thumb) {
  PictureView& view = form.picture;
  if (bar == form::kHorizontalScroll) {
    const int target = horizontalScrollTarget(view, code, thumb);
    if (target == view.scrollX) return;
    view.scrollX = target;
  } else if (bar == form::kVerticalScroll) {
    const int target = verticalScrollTarget(view, code, thumb);
    if (target == view.scrollY) return;
    view.scrollY = target;
  } else {
    return;
  }
  repaintPictureWindow(form);
  form.dialog->scrollSetPos(bar, bar == form::kHorizontalScroll ? view.scrollX : view.scrollY);
}

void pictureMenuState(MainForm& form) {
  form.dialog->setEnabled(form::kPastePicture, platform::clipboardHasImage());
}

bool pictureCommand(MainForm& form, int id) {
  if (id >= form::kPictureAlways && id <= form::kPictureNever) {
    choosePictureDisplay(form, id);
  } else if (id == form::kShowPicture) {
    toggleRecordPicture(form);
  } else if (id == form::kPastePicture || (id >= form::kFirstZoom && id <= form::kLastZoom)) {
    pastePicture(form, id);
  } else if (id == form::kCapture) {
    startCapture(form);
  } else {
    // Tells the caller that the id belongs elsewhere; a recognised command gives true even when it
    // changed nothing.
    return false;
  }
  return true;
}

void pictureWindowMessage(MainForm& form, platform::Dialog& window,
                          const platform::Message& message) {
  switch (message.kind) {
    case platform::MessageKind::kInit:
      // The hook refers to form and reads form.picture at each paint, so the view must outlive the
      // window. MainForm declares pictureWindow after picture, which destroys the window first.
      window.setPaintHook([&form](QPainter& painter) { paintPictureView(form.picture, painter); });
      break;
    case platform::MessageKind::kSize:
      if (message.code != platform::kSizeMinimized) {
        PictureView& view = form.picture;
        view.pageWidth = message.x;
        view.pageHeight = message.y;
        // A pasted picture keeps its place as far as the new size lets it scroll.
        view.scrollX = std::min(view.scrollX, maxScrollX(view));
        // With scrollY at 300 and a new maximum of 180 it becomes 180; a smaller scrollY is kept.
        view.scrollY = std::min(view.scrollY, maxScrollY(view));
        // The scroll bars sit on the form's dialog, which is null during initialisation and after
        // the form has ended.
        if (view.pastedPicture && form.dialog) setScrollBars(form);
      }
      break;
    case platform::MessageKind::kMouseDown:
    case platform::MessageKind::kMouseMove:
    case platform::MessageKind::kMouseUp:
      if (form.dialog) {
        platform::Dialog* owner = form.dialog.get();
        // The callback posts the paste command, so a captured picture takes the same path as
        // command 501.
        captureMessage(form.capture, window, *owner, message,
                       [owner] { owner->postCommand(form::kPastePicture); });
      }
      break;
    default:
      break;
  }
}

// Assigns into the existing view, so form.pastedPicture, a reference into it, stays valid.
void releasePictures(MainForm& form) { form.picture = PictureView{}; }

}  // namespace venra::app
