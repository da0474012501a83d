#include "exchange/record_uid.h"

#include <cstdio>
#include <string_view>

#include "app/fnv_hash.h"

namespace venra::exchange {
namespace {

// Two different starting points give the two halves of the 128 bits.
constexpr uint64_t kSecondHalfOffset = 0x84222325cbf29ce4ULL;
constexpr std::string_view kUidPrefix = "urn:uuid:";

uint64_t namesHash(int32_t number, const app::AddressRecord& record, uint64_t hash) {
  char digits[16];
  std::snprintf(digits, sizeof digits, "%d", number);
  hash = app::fnv1a(digits, hash);
  hash = app::fnv1a(std::string_view("\xff", 1), hash);
  hash = app::fnv1a(std::string_view(record.nameKey, sizeof record.nameKey), hash);
  return hash;
}

}  // namespace

std::string derivedRecordUid(int32_t number, const app::AddressRecord& record) {
  const uint64_t high = namesHash(number, record, app::kFnvOffset);
  uint64_t low = namesHash(number, record, kSecondHalfOffset);
  // Version 8 in the 13th hex digit, the variant 10 in the two bits after the third dash.
  const uint64_t versioned = (high & ~0xF000ULL) | 0x8000ULL;
  low = (low & ~(3ULL << 62)) | (2ULL << 62);
  char text[40];
  std::snprintf(
      text, sizeof text, "%08x-%04x-%04x-%04x-%012llx", static_cast<unsigned>(versioned >> 32),
      static_cast<unsigned>((versioned >> 16) & 0xFFFF), static_cast<unsigned>(versioned & 0xFFFF),
      static_cast<unsigned>(low >> 48), static_cast<unsigned long long>(low & 0xFFFFFFFFFFFFULL));
  return std::string(kUidPrefix) + text;
}

std::string recordUid(int32_t number, const app::AddressRecord& record, const SyncedUid& synced) {
  if (synced) {
    std::string uid = synced(number);
    if (!uid.empty()) return uid;
  }
  return derivedRecordUid(number, record);
}

}  // namespace venra::exchange
