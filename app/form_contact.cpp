#include "app/form_contact.h"

#include "app/contact_actions.h"
#include "platform/message_box.h"
#include "platform/url_opener.h"

namespace venra::app {
namespace {

constexpr int kFirstFreeControl = kAddressFields[kFirstFreeField].controlId;  // 207
constexpr int kValueChars = 40;

ContactAction actionOfControl(const MainForm& form, int id) {
  return actionOfFieldName(
      fieldName(form.settings.block, static_cast<std::size_t>(kFirstFreeField + id - kFirstFreeControl)));
}

}  // namespace

void setContactActions(MainForm& form, platform::Dialog& dialog) {
  for (int k = 0; k < kFreeFieldCount; ++k)
    dialog.setContextAction(kFirstFreeControl + k, actionText(actionOfControl(form, kFirstFreeControl + k)));
}

bool contactCommand(MainForm& form, int id, int notification) {
  if (id < kFirstFreeControl || id >= kFirstFreeControl + kFreeFieldCount) return false;
  if (notification != platform::notify::kContextAction &&
      notification != platform::notify::kCtrlDoubleClick)
    return false;
  const ContactAction action = actionOfControl(form, id);
  if (action == ContactAction::kNone) return true;
  const ContactUrl url = contactUrl(action, form.dialog->getText(id, kValueChars));
  if (url.url.empty()) {
    platform::messageBox(url.why, platform::kMbOk | platform::kMbIconExclamation);
  } else if (!platform::openUrl(url.url)) {
    platform::messageBox(kNoOpenerText, platform::kMbOk | platform::kMbIconExclamation);
  }
  return true;
}

}  // namespace venra::app
