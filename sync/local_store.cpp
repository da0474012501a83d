#include "sync/local_store.h"

#include <cstring>
#include <ctime>

#include "app/record_lookup.h"
#include "unitext/text_store.h"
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
    if (!app::isCatalogueRecord(record))
      out[number] = localRecord(record, valuesOf(unitext::currentRecordText(handle, record)));
    if (btNext(handle, &record) != 1) return false;
    if (btStatus() == kPastEnd) return true;
  }
}

LocalRecord localRecord(const app::AddressRecord& record, const FieldValues& values) {
  return LocalRecord{record, values, valuesHash(record, values)};
}

bool rewriteLocalRecord(int16_t handle, int32_t number, const app::AddressRecord& stored,
                        const LocalRecord& record) {
  return app::makeRecordCurrent(handle, number, stored) &&
         unitext::rewriteWithText(handle, record.record, textOf(record.values)) == 1;
}

int32_t addLocalRecord(int16_t handle, const LocalRecord& record) {
  btSelect(handle, app::kNameKeyIndex);
  if (unitext::addWithText(handle, record.record, textOf(record.values), false) != 1) return 0;
  return btRecNum(handle, nullptr);
}

bool deleteLocalRecord(int16_t handle, int32_t number, const app::AddressRecord& stored) {
  return wastebasket::moveToWastebasket(handle, number, stored, wastebasket::Origin::kSync,
                                        std::time(nullptr));
}

}  // namespace venra::sync
