#include "app/record_lookup.h"

#include <cstring>

#include "app/cursor_status.h"

namespace venra::app {
namespace {

bool sameNameKey(const AddressRecord& a, const AddressRecord& b) {
  return std::memcmp(a.nameKey, b.nameKey, sizeof a.nameKey) == 0;
}

// Calls visit(number, record) for every stored record with the name key of `stored`, in index
// order, until it returns true; whether one did.
template <typename Visit>
bool walkName(int16_t handle, const AddressRecord& stored, Visit visit) {
  AddressRecord probe = stored;
  btSelect(handle, kNameKeyIndex);
  if (btRead(handle, &probe) != 1) return false;
  for (;;) {
    if (visit(btRecNum(handle, nullptr), probe)) return true;
    if (btNext(handle, &probe) != 1 || btStatus() == kStatusPastEnd) return false;
    if (!sameNameKey(probe, stored)) return false;
  }
}

}  // namespace

bool makeRecordCurrent(int16_t handle, int32_t number, const AddressRecord& stored,
                       AddressRecord* found) {
  return walkName(handle, stored, [&](int32_t at, const AddressRecord& record) {
    if (at != number) return false;
    if (found != nullptr) *found = record;
    return true;
  });
}

std::vector<int32_t> equalRecordNumbers(int16_t handle, const AddressRecord& record) {
  std::vector<int32_t> numbers;
  walkName(handle, record, [&](int32_t at, const AddressRecord& stored) {
    if (std::memcmp(&stored, &record, sizeof record) == 0) numbers.push_back(at);
    return false;
  });
  return numbers;
}

}  // namespace venra::app
