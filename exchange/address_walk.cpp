#include "exchange/address_walk.h"

#include "engine/bt.h"

namespace venra::exchange {
namespace {

constexpr int16_t kPastEnd = -1;

}  // namespace

bool walkAddressRecords(int16_t handle,
                        const std::function<void(const app::AddressRecord&, int32_t)>& each) {
  const int32_t count = btCount(handle);
  if (count < 0) return false;
  if (count == 0) return true;
  app::AddressRecord record{};
  if (btStart(handle, &record) != 1) return false;
  for (int32_t seen = 0; seen <= count; ++seen) {
    if (!app::isCatalogueRecord(record)) each(record, btRecNum(handle, nullptr));
    if (btNext(handle, &record) != 1) return false;
    if (btStatus() == kPastEnd) return true;
  }
  return false;
}

}  // namespace venra::exchange
