#include "wastebasket/wastebasket_wiring.h"

#include <ctime>

#include "app/settings_block.h"
#include "wastebasket/keep_setting.h"
#include "wastebasket/wastebasket.h"

namespace venra::wastebasket {

bool deleteIntoWastebasket(int16_t handle, int32_t number, const app::AddressRecord& stored) {
  return moveToWastebasket(handle, number, stored, Origin::kForm, std::time(nullptr));
}

void tidyWastebasketAtStart(int16_t handle) {
  resolveInterruptedMoves(handle);
  expireWastebasket(std::time(nullptr),
                    readKeepDays(keepSettingPathFor(app::programSettings().path)));
}

}  // namespace venra::wastebasket
