#include "sync/local_store.h"

#include <cstring>
#include <ctime>

#include "app/fnv_hash.h"
#include "app/record_lookup.h"
#include "app/record_walk.h"
#include "sync/picture_digest.h"
#include "unitext/text_store.h"
#include "wastebasket/wastebasket.h"

namespace venra::sync {

bool scanLocalRecords(int16_t handle, std::map<int32_t, LocalRecord>& out) {
  out.clear();
  btSelect(handle, app::kNameKeyIndex);
  return app::walkAddressRecords(handle, [&](const app::AddressRecord& record, int32_t number) {
    // Only a record that says it has a picture has one (a stray file is no picture of it).
    out[number] = localRecord(
        record, valuesOf(unitext::currentRecordText(handle, record)),
        app::pictureFlagOf(record) != 0 ? recordPictureDigest(number) : std::string());
  });
}

uint64_t recordHash(uint64_t textHash, const std::string& picture) {
  // A record without a picture keeps the hash of its text alone.
  return picture.empty() ? textHash : app::fnv1a(picture, textHash ^ 0x9E3779B97F4A7C15ULL);
}

LocalRecord localRecord(const app::AddressRecord& record, const FieldValues& values,
                        const std::string& picture) {
  const uint64_t text = valuesHash(record, values);
  return LocalRecord{record, values, picture, text, recordHash(text, picture)};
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
