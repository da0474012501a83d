#include "sync/content_hash.h"

#include <cstring>
#include <string_view>

#include "app/fnv_hash.h"

namespace venra::sync {

namespace {

void mix(uint64_t& hash, std::string_view text) {
  hash = app::fnv1a(text, hash);
  hash = app::fnv1a(std::string_view("\xFF", 1), hash);  // field separator: no text byte is 0xFF
}

}  // namespace

uint64_t contentHash(const app::AddressRecord& record) {
  uint64_t hash = app::kFnvOffset;
  for (int n = 0; n < app::kAddressFieldCount; ++n) mix(hash, app::fieldText(record, n));
  mix(hash, std::string_view(record.Notiz, strnlen(record.Notiz, sizeof record.Notiz)));
  return hash;
}

}  // namespace venra::sync
