#include "exchange/rename_offer.h"

#include "platform/message_box.h"

namespace venra::exchange {

std::vector<FieldRename> offerFieldNames(app::ProgramSettings& settings, int16_t handle,
                                         const std::vector<std::string>& wanted) {
  if (wanted.empty() || renameOfferDeclined(settings.path)) return {};
  const std::vector<FieldRename> renames = plannedRenames(wanted, emptyFreeFields(handle));
  if (renames.empty()) return {};
  const FieldLabels labels = fieldLabelsOf(settings.block);
  if (platform::messageBox(renameQuestion(renames, labels),
                           platform::kMbYesNo | platform::kMbIconQuestion) != platform::kIdYes) {
    rememberRenameOfferDeclined(settings.path);
    return {};
  }
  for (const FieldRename& rename : renames)
    app::setFieldName(settings.block,
                      static_cast<std::size_t>(app::kAddressFields[rename.field].labelEntry),
                      rename.name);
  app::writeSettings(settings.block, settings.path);
  return renames;
}

}  // namespace venra::exchange
