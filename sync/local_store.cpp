#include "sync/local_store.h"

#include <cstring>
#include <ctime>

#include "app/record_lookup.h"
#include "sync/content_hash.h"
#include "wastebasket/wastebasket.h"

namespace venra::sync {

namespace {

constexpr int16_t kPastEnd = -1;

}  // namespace

bool scanLocalRecords(int16_t handle, std::map<int32_t, LocalRecord>& out) {
  out.clear();
  btSelect(handle, app::kNameKeyIndex);
  int32_t count = btCount(handle);
  if (count < 0) return false;
  if (count == 0) return true;
  app::AddressRecord record{};
  if (btStart(handle, &record) != 1) return false;
  for (;;) {
    int32_t number = btRecNum(handle, nullptr);
    if (!app::isCatalogueRecord(record)) out[number] = LocalRecord{record, contentHash(record)};
    if (btNext(handle, &record) != 1) return false;
    if (btStatus() == kPastEnd) return true;
  }
}

bool rewriteLocalRecord(int16_t handle, int32_t number, const app::AddressRecord& stored,
                        const app::AddressRecord& record) {
  app::AddressRecord copy = record;
  // The picture flag stays the record's own: pictures are not carried by the server's card.
  std::memcpy(copy.pictureFlag, stored.pictureFlag, sizeof copy.pictureFlag);
  return app::makeRecordCurrent(handle, number, stored) && btWrite(handle, &copy) == 1;
}

int32_t addLocalRecord(int16_t handle, const app::AddressRecord& record) {
  btSelect(handle, app::kNameKeyIndex);
  if (btAdd(handle, &record) != 1) return 0;
  return btRecNum(handle, nullptr);
}

bool deleteLocalRecord(int16_t handle, int32_t number, const app::AddressRecord& stored) {
  return wastebasket::moveToWastebasket(handle, number, stored, wastebasket::Origin::kSync,
                                        std::time(nullptr));
}

}  // namespace venra::sync
