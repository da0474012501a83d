#pragma once
// The offer of field_names_offer.h as the imports make it: the question in a message box, and
// on Yes the renamed fields in the settings block, written at once.

#include <cstdint>
#include <string>
#include <vector>

#include "app/settings_block.h"
#include "exchange/field_names_offer.h"

namespace venra::exchange {

// Asks, unless the user once said No or no empty free field is left; the fields renamed (none
// on No, which is remembered).
std::vector<FieldRename> offerFieldNames(app::ProgramSettings& settings, int16_t handle,
                                         const std::vector<std::string>& wanted);

}  // namespace venra::exchange
