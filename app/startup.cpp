#include "app/startup.h"

#include "app/address_record.h"
#include "app/frame_window.h"
#include "app/indicator_bitmaps.h"
#include "app/info_dialog.h"
#include "app/main_form.h"
#include "app/picture_window.h"
#include "app/program_state.h"
#include "app/settings_block.h"
#include "app/store.h"
#include "platform/cursor.h"
#include "platform/message_box.h"
#include "platform/message_loop.h"
#include "platform/single_instance.h"
#include "platform/system.h"

namespace venra {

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
  // 1. Only one copy: a second one ends at once, showing nothing (the first comes to the front).
  platform::SingleInstance instance(kInstanceName, options.instanceDirectory);
  if (instance.anotherRuns()) {
    instance.askFirstToRaise();
    return 0;
  }

  // 2.-4. The settings file's name, and the hidden frame window.
  programSettings().path = settingsPathFor(platform::moduleFileName());
  std::unique_ptr<platform::Dialog> frame = createFrameWindow();
  if (!frame) return 0;

  // 5. Info, until the user closes it.
  runInfoDialog(frame.get());

  // 6. The record list's table.
  program().listTable.assign(kListEntrySize * kInitialListEntries, 0);

  // 7. The platform this program was made for.
  if (platform::systemVersion().major != kRequiredMajorVersion) return 0;

  // 8., 9. The database: created when its files do not exist, then opened.
  if (createAddressDatabase() == -1) {
    platform::messageBox(kCreateFailedText, platform::kMbOk | platform::kMbIconExclamation);
  }
  program().storeHandle = storeOpen(kDatabaseName);

  // 10.-14. The windows.
  platform::setCursor(platform::CursorShape::kWait);
  loadIndicatorBitmaps();
  std::unique_ptr<MainForm> form = createMainForm(frame.get());
  if (form) {
    form->pictureWindow = createPictureWindow(*form);
    placePictureWindow(*form);
    instance.onRaiseRequest([&form] {
      if (form && form->dialog) form->dialog->raise();
    });
  }
  platform::setCursor(platform::CursorShape::kArrow);

  // 15. The message loop, until the frame window has gone.
  int code = form ? platform::runMessageLoop() : 0;
  // Both the frame window and the picture window post a quit when they go; let the second one
  // pass here, where no loop runs, so it cannot end a later loop.
  platform::processPendingMessages();
  shutDown();
  return code;
}

}  // namespace venra
