#include "exchange/already_there.h"

#include <algorithm>
#include <cstring>

#include "app/fnv_hash.h"
#include "engine/bt.h"

namespace venra::exchange {
namespace {

constexpr int16_t kPastEnd = -1;

// A field's end is marked (no text byte is 0xFF), so that "ab"+"c" and "a"+"bc" differ.
uint64_t mix(uint64_t hash, std::string_view text) {
  return app::fnv1a(std::string_view("\xff", 1), app::fnv1a(text, hash));
}

}  // namespace

uint64_t AlreadyThere::digest(const app::AddressRecord& record) const {
  uint64_t hash = app::kFnvOffset;
  for (int n = 0; n < app::kAddressFieldCount; ++n)
    hash = mix(hash, parts_.fields.test(static_cast<std::size_t>(n)) ? app::fieldText(record, n)
                                                                     : std::string_view());
  return mix(hash, parts_.note
                       ? std::string_view(record.Notiz, strnlen(record.Notiz, sizeof record.Notiz))
                       : std::string_view());
}

void AlreadyThere::add(const app::AddressRecord& record, std::string_view uid) {
  addDigest(digest(record));
  if (!uid.empty()) uids_.emplace(uid);
}

bool AlreadyThere::hasRecord(const app::AddressRecord& record) const {
  return hasDigest(digest(record));
}

void AlreadyThere::reserve(std::size_t more) {
  // A file of line feeds announces millions of lines: what it really adds grows the set.
  constexpr std::size_t kMaxReserved = std::size_t{1} << 20;
  records_.reserve(records_.size() + std::min(more, kMaxReserved));
}

bool AlreadyThere::hasUid(std::string_view uid) const {
  return !uid.empty() && uids_.count(std::string(uid)) != 0;
}

bool AlreadyThere::walkStore(int16_t handle,
                             void (*each)(void*, const app::AddressRecord&, int32_t),
                             void* context) {
  const int32_t count = btCount(handle);
  if (count < 0) return false;
  if (count == 0) return true;
  app::AddressRecord record{};
  if (btStart(handle, &record) != 1) return false;
  for (int32_t seen = 0; seen <= count; ++seen) {
    if (!app::isCatalogueRecord(record)) each(context, record, btRecNum(handle, nullptr));
    if (btNext(handle, &record) != 1) return false;
    if (btStatus() == kPastEnd) return true;
  }
  return false;
}

}  // namespace venra::exchange
