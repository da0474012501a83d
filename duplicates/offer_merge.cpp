#include "duplicates/offer_merge.h"

#include <algorithm>
#include <set>

#include "duplicates/doppelte_dialog.h"
#include "platform/cursor.h"
#include "platform/message_box.h"

namespace venra::duplicates {
namespace {

std::string offerQuestion(std::size_t groups) {
  if (groups == 1) return kOfferMergeOneQuestion;
  std::string text = kOfferMergeQuestion;
  text.replace(text.find("%d"), 2, std::to_string(groups));
  return text;
}

}  // namespace

void runAndOfferMerge(app::MainForm& form, const app::StoreDialog& dialog) {
  const std::set<int32_t> before = addressNumbers(form.storeHandle);
  dialog(form);
  std::vector<DuplicateGroup> groups;
  {
    platform::WaitCursor wait;
    groups = groupsWithNewRecords(scanDuplicateGroups(form.storeHandle, fieldRolesOf(form)),
                                  before);
  }
  btSelect(form.storeHandle, static_cast<int16_t>(form.currentIndex));
  if (groups.empty()) return;
  if (platform::messageBox(offerQuestion(groups.size()),
                           platform::kMbYesNo | platform::kMbIconQuestion) != platform::kIdYes)
    return;
  runDuplicatesDialogOn(form, std::move(groups));
}

}  // namespace venra::duplicates
