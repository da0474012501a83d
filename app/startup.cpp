#include "app/startup.h"

#include "app/address_record.h"
#include "app/form_dialog_return.h"
#include "app/frame_window.h"
#include "app/indicator_bitmaps.h"
#include "app/info_dialog.h"
#include "app/main_form.h"
#include "app/picture_window.h"
#include "app/program_state.h"
#include "app/settings_block.h"
#include "app/store.h"
#include "platform/cursor.h"
#include "platform/dialog.h"
#include "platform/message_box.h"
#include "platform/message_loop.h"
#include "platform/safe_file.h"
#include "platform/single_instance.h"
#include "platform/system.h"

namespace venra::app {

namespace {

constexpr int kRequiredMajorVersion = 3;

// After the loop: close the database, then store both working option words.
void shutDown() {
  storeClose(program().storeHandle);
  ProgramSettings& settings = programSettings();
  settings.block.displayOptions = settings.displayOptionsInUse;
  settings.block.clipboardFields = settings.clipboardFieldsInUse;
  writeSettings();
  releaseIndicatorBitmaps();
}

}  // namespace

int runVenra(const StartOptions& options) {
  // Only one copy: a second one asks the first to bring its window to the front and ends at
  // once; when the first cannot be asked, it says that the address book runs already.
  platform::SingleInstance instance(kInstanceName, options.instanceDirectory);
  if (instance.anotherRuns()) {
    if (instance.noSafePlace()) {
      platform::messageBox(kNoLockPlaceText, platform::kMbOk | platform::kMbIconExclamation);
    } else if (!instance.askFirstToRaise()) {
      platform::messageBox(kAlreadyRunsText, platform::kMbOk | platform::kMbIconInformation);
    }
    return 0;
  }
  // From here on a later start is answered: with the form once it shows, before that with
  // the dialog in front (the Info dialog).
  std::unique_ptr<MainForm> mainForm;
  instance.onRaiseRequest([&mainForm] {
    if (mainForm && mainForm->dialog) {
      mainForm->dialog->bringToFront();
    } else {
      platform::bringModalToFront();
    }
  });

  // The settings file's name, and the hidden frame window.
  programSettings().path = settingsPathFor(platform::moduleFileName());
  if (!platform::usableAsOwnFile(programSettings().path)) {
    platform::messageBox(kSettingsRefusedText, platform::kMbOk | platform::kMbIconExclamation);
  }
  std::unique_ptr<platform::Dialog> frameWindow = createFrameWindow();
  if (!frameWindow) return 0;

  // Info, until the user closes it.
  runInfoDialog(frameWindow.get());

  // The record list's table.
  program().listTable.assign(kInitialListEntries, ListEntry{});

  // The platform this program was made for.
  if (platform::systemVersion().major != kRequiredMajorVersion) return 0;

  // The database: created when its files do not exist, then opened.
  if (createAddressDatabase() == -1) {
    platform::messageBox(kCreateFailedText, platform::kMbOk | platform::kMbIconExclamation);
  }
  program().storeHandle = storeOpen(kDatabaseName);
  if (options.afterOpen) options.afterOpen(program().storeHandle);

  // The windows: the form, and the picture window over its picture area.
  platform::setCursor(platform::CursorShape::kWait);
  loadIndicatorBitmaps();
  mainForm = createMainForm(frameWindow.get(), options.dialogs);
  if (mainForm) {
    mainForm->pictureWindow = createPictureWindow(*mainForm);
    placePictureWindow(*mainForm);
    if (options.dialogs.atStart) {
      platform::postCall([&mainForm, &options] {
        if (mainForm && mainForm->dialog) openAtStart(*mainForm);
      });
    }
  }
  platform::setCursor(platform::CursorShape::kArrow);

  // The message loop, until the frame window has gone.
  int code = mainForm ? platform::runMessageLoop() : 0;
  // What the ended windows still posted arrives here, before the database closes.
  platform::processPendingMessages();
  shutDown();
  return code;
}

}  // namespace venra::app
