#include "exchange/already_there.h"

#include <cstring>

#include "engine/bt.h"

namespace venra::exchange {
namespace {

constexpr int16_t kPastEnd = -1;

// FNV-1a over the bytes, a field's end marked so that "ab"+"c" and "a"+"bc" differ.
class Fnv {
 public:
  void add(std::string_view bytes) {
    for (char c : bytes) mix(static_cast<uint8_t>(c));
    mix(0);
    mix(0xff);
  }
  uint64_t value() const { return hash_; }

 private:
  void mix(uint8_t byte) {
    hash_ ^= byte;
    hash_ *= 0x100000001b3ULL;
  }
  uint64_t hash_ = 0xcbf29ce484222325ULL;
};

}  // namespace

uint64_t AlreadyThere::digest(const app::AddressRecord& record) const {
  Fnv hash;
  for (int n = 0; n < app::kAddressFieldCount; ++n)
    hash.add(parts_.fields.test(static_cast<std::size_t>(n)) ? app::fieldText(record, n) : "");
  hash.add(parts_.note ? std::string_view(record.Notiz, strnlen(record.Notiz, sizeof record.Notiz))
                       : "");
  return hash.value();
}

void AlreadyThere::add(const app::AddressRecord& record, std::string_view uid) {
  records_.insert(digest(record));
  if (!uid.empty()) uids_.emplace(uid);
}

bool AlreadyThere::hasRecord(const app::AddressRecord& record) const {
  return records_.count(digest(record)) != 0;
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
