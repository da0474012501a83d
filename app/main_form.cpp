#include "app/main_form.h"

#include <array>
#include <cstring>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "app/form_contact.h"
#include "app/form_keys.h"
#include "app/form_picture.h"
#include "app/indicator_bitmaps.h"
#include "app/info_dialog.h"
#include "app/picture_window.h"
#include "app/store.h"
#include "platform/busy_run.h"
#include "platform/resources.h"

namespace venra::app {

namespace {

// The display option bit of each menu item with a check mark, in the order the exit collects them.
struct OptionItem {
  int item;
  uint32_t bit;
};
constexpr std::array<OptionItem, 6> kOptionItems = {{
    {form::kPictureAlways, kShowPictureAlways},
    {form::kPictureOnButton, kShowPictureOnButton},
    {form::kPictureNever, kShowPictureNever},
    {form::kIndexNachname, kShowIndex0},
    {form::kIndexPostleitzahl, kShowIndex1},
    {form::kIndexMatchcode, kShowIndex2},
}};

constexpr std::array<std::string_view, 5> kSalutations = {"Herrn", "Frau", "Firma", "An", "z.Hd."};

// Input limits: 40 characters in every edit field but the birthday (11) and the postal code (9).
constexpr int kTextInputLimit = 40;
constexpr int kBirthdayInputLimit = 11;
constexpr int kPostalCodeInputLimit = 9;
constexpr int kPostalCodeControl = 205;
constexpr int kMatchcodeControl = 199;
constexpr int kSalutationControl = 216;

constexpr const char* kFormIcon = "dreieck";
constexpr int kDecorationControl = 11;

bool isEditField(int controlId) {
  return controlId != kMatchcodeControl && controlId != kSalutationControl;
}

int inputLimit(int controlId) {
  if (controlId == kBirthdayControlId) return kBirthdayInputLimit;
  if (controlId == kPostalCodeControl) return kPostalCodeInputLimit;
  return kTextInputLimit;
}

// Menu check marks from displayOptionsInUse, and the engine's index for each index bit set.
// The form then moves by the last index chosen.
void applyDisplayOptions(MainForm& form, platform::Dialog& dialog) {
  const uint32_t options = form.settings.displayOptionsInUse;
  for (const OptionItem& option : kOptionItems) {
    dialog.setChecked(option.item, (options & option.bit) != 0);
  }
  if (options & kShowPictureNever) dialog.setEnabled(form::kShowPicture, false);
  form.currentIndex = -1;
  for (int index = 0; index < 3; ++index) {
    if (options & (kShowIndex0 << index)) {
      btSelect(form.storeHandle, static_cast<int16_t>(index));
      form.currentIndex = index;
    }
  }
}

// The matchcode list: every catalogue record's matchcode. The walk runs in name-key order, where
// the catalogue records lie together under "?", whatever index the form moves by; the list takes
// them all at once at the end.
void fillMatchcodeList(MainForm& form, platform::Dialog& dialog) {
  dialog.listClear(kMatchcodeControl);
  AddressRecord& record = form.record;
  record = AddressRecord{};
  record.nameKey[0] = '?';
  btSelect(form.storeHandle, kNameKeyIndex);
  std::vector<std::string> matchcodes;
  platform::BusyRun busy;
  busy.showWhenLong(dialog);  // the program is seen at work while a long walk runs
  // The cursor status tells of steps only: before the walk's first one it still tells of an
  // earlier walk (the wastebasket's at start-up, in its own database), so only a step's own
  // status ends the walk.
  if (storeFind(form.storeHandle, record) == 1) {
    while (isCatalogueRecord(record)) {
      const char* matchcode = record.nameKey + 1;
      matchcodes.emplace_back(matchcode, strnlen(matchcode, sizeof record.nameKey - 1));
      if (busy.due()) busy.pump();
      // A step that does not move (a damaged index) ends the walk too, instead of repeating.
      const int32_t before = btRecNum(form.storeHandle, nullptr);
      storeNext(form.storeHandle, record);
      if (btStatus() == kStatusPastEnd || btRecNum(form.storeHandle, nullptr) == before) break;
    }
  }
  dialog.listAddAll(kMatchcodeControl, matchcodes);
  if (form.currentIndex > 0) btSelect(form.storeHandle, static_cast<int16_t>(form.currentIndex));
  record = AddressRecord{};
}

void labelFields(platform::Dialog& dialog, const SettingsBlock& block, int first, int last) {
  for (int entry = first; entry <= last && entry < static_cast<int>(kFieldNameCount); ++entry) {
    dialog.setText(form::kFirstLabel + entry, fieldName(block, entry));
  }
}

void initialise(MainForm& form, platform::Dialog& dialog) {
  readSettings();
  form.settings.displayOptionsInUse = form.settings.block.displayOptions;
  form.settings.clipboardFieldsInUse = form.settings.block.clipboardFields;
  form.currentTab = form::kAllTab;
  applyDisplayOptions(form, dialog);

  for (const AddressField& field : kAddressFields) {
    if (isEditField(field.controlId))
      dialog.setTextLimit(field.controlId, inputLimit(field.controlId));
    // Every name in its own letters: the text store keeps what the record cannot.
    dialog.acceptAnyText(field.controlId);
  }
  fillMatchcodeList(form, dialog);
  for (std::string_view salutation : kSalutations) dialog.listAdd(kSalutationControl, salutation);
  labelFields(dialog, form.settings.block, 0, form::kLastLabel - form::kFirstLabel);

  setContactActions(form, dialog);
  bindFormKeys(dialog);
  dialog.setFocus(kMatchcodeControl);
  dialog.setWindowIcon(kFormIcon);
  dialog.setIcon(kDecorationControl, kFormIcon);
  dialog.postMessage(form::kPaintMarkers);
}

}  // namespace

std::unique_ptr<MainForm> createMainForm(platform::Dialog* frame, StoreDialogs dialogs) {
  auto form = std::make_unique<MainForm>();
  form->frame = frame;
  form->storeDialogs = std::move(dialogs);
  MainForm* self = form.get();
  form->dialog = platform::Dialog::createModeless(
      "ADRESSENDB", frame, [self](platform::Dialog& dialog, const platform::Message& message) {
        return ADRESSENDB(dialog, message, *self);
      });
  if (!form->dialog) return nullptr;
  return form;
}

int ADRESSENDB(platform::Dialog& dialog, const platform::Message& message, MainForm& form) {
  switch (message.kind) {
    case platform::MessageKind::kInit:
      initialise(form, dialog);
      return 1;
    case platform::MessageKind::kCommand:
      if (message.id == form::kExit || message.id == form::kClose) {
        exitMainForm(form);
      } else if (message.id == form::kInfo) {
        runInfoDialog(&dialog);
      } else {
        formCommand(form, message.id, message.code);
      }
      return 0;
    case platform::MessageKind::kSysClose:
      dialog.postCommand(form::kClose);
      return 1;
    case platform::MessageKind::kMove:
      placePictureWindow(form);
      return 0;
    case platform::MessageKind::kSize:
      if (message.code == platform::kSizeMinimized) {
        hidePictureWindow(form);
      } else {
        placePictureWindow(form);
      }
      return 0;
    case platform::MessageKind::kUser:
      if (message.id == form::kPaintMarkers) paintMarkers(form);
      return 0;
    case platform::MessageKind::kScroll:
      scrollPicture(form, message.id, message.code, message.x);
      return 0;
    case platform::MessageKind::kInitMenu:
      pictureMenuState(form);
      return 0;
    default:
      return 0;
  }
}

uint32_t displayOptionsFromMenu(const MainForm& form) {
  uint32_t options = 0;
  for (const OptionItem& option : kOptionItems) {
    if (form.dialog->isChecked(option.item)) options |= option.bit;
  }
  return options;
}

void setFieldLabels(MainForm& form, int first, int last) {
  labelFields(*form.dialog, form.settings.block, first, last);
}

void exitMainForm(MainForm& form) {
  // The menu choices into the settings block, and the block into its file.
  form.settings.displayOptionsInUse = displayOptionsFromMenu(form);
  form.settings.block.displayOptions = form.settings.displayOptionsInUse;
  writeSettings();

  // Release what the form holds.
  releasePictures(form);
  program().listTable.clear();
  program().listTable.shrink_to_fit();
  releaseIndicatorBitmaps();

  // End the form (and the picture window it owns), then the frame window, which ends the loop.
  form.dialog->destroy();
  if (form.frame != nullptr) form.frame->destroy();
}

}  // namespace venra::app
