/*
 * Runs FNV-1a over the field texts in index order and then the note.
 */
#include "sync/content_hash.h"

#include <cstring>
#include <string_view>

namespace venra::sync {

namespace {

constexpr uint64_t kFnvOffset = 0xcbf29ce484222325ULL;
constexpr uint64_t kFnvPrime = 0x100000001b3ULL;

void mix(uint64_t& hash, std::string_view text) {
  for (char c : text) {
    hash ^= static_cast<uint8_t>(c);
    hash *= kFnvPrime;
  }
  // Without it, "ab","c" and "a","bc" would feed the same bytes.
  hash ^= 0xFF;  // field separator: no text byte ends a field with it
  hash *= kFnvPrime;
}

}  // namespace

uint64_t contentHash(const app::AddressRecord& record) {
  uint64_t hash = kFnvOffset;
  for (int n = 0; n < app::kAddressFieldCount; ++n) mix(hash, app::fieldText(record, n));
  // strnlen stops at the array's end if the note has no terminator.
  mix(hash, std::string_view(record.Notiz, strnlen(record.Notiz, sizeof record.Notiz)));
  return hash;
}

}  // namespace venra::sync
