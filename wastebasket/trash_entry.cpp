#include "wastebasket/trash_entry.h"

#include <cstdio>
#include <cstring>

#include "engine/byte_codec.h"
#include "unitext/record_digest.h"

namespace venra::wastebasket {
namespace {

using engine::getLe16;
using engine::getLe32;
using engine::getLe64;
using engine::putLe16;
using engine::putLe32;
using engine::putLe64;

constexpr int64_t kLargestSeconds = 999'999'999'999;
constexpr uint32_t kLargestSequence = 99'999'999;
constexpr std::string_view kTrashPicturePrefix = "papierkorb-";
constexpr std::string_view kTrashPictureSuffix = ".bmp";

}  // namespace

EntryKey makeEntryKey(int64_t deletedAt, uint32_t sequence) {
  if (deletedAt < 0) deletedAt = 0;
  if (deletedAt > kLargestSeconds) deletedAt = kLargestSeconds;
  if (sequence > kLargestSequence) sequence = kLargestSequence;
  char text[kKeyLength + 1];
  std::snprintf(text, sizeof text, "%012lld%08u", static_cast<long long>(deletedAt), sequence);
  EntryKey key{};
  std::memcpy(key.data(), text, kKeyLength);
  return key;
}

std::string keyText(const EntryKey& key) { return std::string(key.data(), key.size()); }

void encodeEntry(const TrashEntry& entry, std::span<uint8_t, kEntrySize> out) {
  std::memset(out.data(), 0, out.size());
  std::memcpy(out.data(), entry.key.data(), kKeyLength);
  out[kStateOffset] = static_cast<uint8_t>(entry.state);
  out[kOriginOffset] = static_cast<uint8_t>(entry.origin);
  putLe32(&out[kNumberOffset], static_cast<uint32_t>(entry.recordNumber));
  putLe64(&out[kDeletedAtOffset], static_cast<uint64_t>(entry.deletedAt));
  out[kPictureOffset] = entry.hasPicture ? 1 : 0;
  putLe16(&out[kTwinsOffset], entry.twinsBefore);
  std::memcpy(&out[kRecordOffset], &entry.record, sizeof entry.record);
  if (entry.text) {
    unitext::TextEntry text;
    text.recordNumber = entry.recordNumber;
    text.digest = unitext::recordDigest(
        std::span(reinterpret_cast<const uint8_t*>(&entry.record), sizeof entry.record));
    text.text = *entry.text;
    const std::vector<uint8_t> bytes = unitext::encodeEntry(text);
    if (bytes.size() == unitext::kEntryBytes) {
      out[kTextFlagOffset] = 1;
      std::memcpy(&out[kTextOffset], bytes.data(), bytes.size());
    }
  }
}

bool decodeEntry(std::span<const uint8_t, kEntrySize> bytes, TrashEntry& entry) {
  const uint8_t state = bytes[kStateOffset];
  const uint8_t origin = bytes[kOriginOffset];
  if (state < 1 || state > 3 || origin < 1 || origin > 4) return false;
  std::memcpy(entry.key.data(), bytes.data(), kKeyLength);
  entry.state = static_cast<EntryState>(state);
  entry.origin = static_cast<Origin>(origin);
  entry.recordNumber = static_cast<int32_t>(getLe32(&bytes[kNumberOffset]));
  entry.deletedAt = static_cast<int64_t>(getLe64(&bytes[kDeletedAtOffset]));
  entry.hasPicture = bytes[kPictureOffset] != 0;
  entry.twinsBefore = getLe16(&bytes[kTwinsOffset]);
  std::memcpy(&entry.record, &bytes[kRecordOffset], sizeof entry.record);
  entry.text.reset();
  if (bytes[kTextFlagOffset] != 0) {
    if (std::optional<unitext::TextEntry> text =
            unitext::decodeEntry(bytes.subspan(kTextOffset, unitext::kEntryBytes)))
      entry.text = std::move(text->text);
  }
  return true;
}

std::string trashPictureName(const EntryKey& key) {
  return std::string(kTrashPicturePrefix) + keyText(key) + std::string(kTrashPictureSuffix);
}

bool isTrashPictureName(std::string_view name) {
  return name.starts_with(kTrashPicturePrefix) && name.ends_with(kTrashPictureSuffix);
}

}  // namespace venra::wastebasket
