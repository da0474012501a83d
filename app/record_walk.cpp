#include "app/record_walk.h"

#include "app/cursor_status.h"
#include "engine/bt.h"

namespace venra::app {

bool walkAddressRecords(int16_t handle,
                        const std::function<void(const AddressRecord&, int32_t)>& each) {
  const int32_t count = btCount(handle);
  if (count < 0) return false;
  if (count == 0) return true;
  AddressRecord record{};
  if (btStart(handle, &record) != 1) return false;
  // A sound index reaches its end after count steps; one that goes on is damaged.
  for (int32_t seen = 0; seen <= count; ++seen) {
    if (!isCatalogueRecord(record)) each(record, btRecNum(handle, nullptr));
    if (btNext(handle, &record) != 1) return false;
    if (btStatus() == kStatusPastEnd) return true;
  }
  return false;
}

}  // namespace venra::app
