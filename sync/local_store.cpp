#include "sync/local_store.h"

#include <cstring>

#include "sync/content_hash.h"

namespace venra::sync {

namespace {

constexpr int16_t kPastEnd = -1;

// Makes record `number` current: an exact read of its name key, then steps over earlier
// records of the same name (index 0 allows equal keys).
bool makeCurrent(int16_t handle, int32_t number, const app::AddressRecord& stored) {
  app::AddressRecord probe = stored;
  btSelect(handle, app::kNameKeyIndex);
  if (btRead(handle, &probe) != 1) return false;
  while (btRecNum(handle, nullptr) != number) {
    if (btNext(handle, &probe) != 1 || btStatus() == kPastEnd) return false;
    if (std::memcmp(probe.nameKey, stored.nameKey, sizeof probe.nameKey) != 0) return false;
  }
  return true;
}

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
  return makeCurrent(handle, number, stored) && btWrite(handle, &copy) == 1;
}

int32_t addLocalRecord(int16_t handle, const app::AddressRecord& record) {
  btSelect(handle, app::kNameKeyIndex);
  if (btAdd(handle, &record) != 1) return 0;
  return btRecNum(handle, nullptr);
}

bool deleteLocalRecord(int16_t handle, int32_t number, const app::AddressRecord& stored) {
  return makeCurrent(handle, number, stored) && btDelete(handle) == 1;
}

}  // namespace venra::sync
