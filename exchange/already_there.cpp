#include "exchange/already_there.h"

#include <algorithm>
#include <cstring>

#include "app/fnv_hash.h"

namespace venra::exchange {
namespace {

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

}  // namespace venra::exchange
