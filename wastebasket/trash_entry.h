#pragma once
// One entry of the wastebasket: a deleted address record's bytes unchanged, when and from where
// it was deleted, the number it had, and how far its move has come. Stored as a fixed-size
// record of our own engine; the layout is encoded and decoded only here.

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "app/address_record.h"
#include "unitext/address_text.h"
#include "unitext/text_entry.h"

namespace venra::wastebasket {

// Where a delete came from.
enum class Origin : uint8_t { kForm = 1, kList = 2, kMerge = 3, kSync = 4 };

// How far the move of the entry has come. A crash leaves the record in both places at most; the
// next start reads this to finish or undo the step that was under way.
enum class EntryState : uint8_t {
  kDeleting = 1,   // the entry is written, the record may still be in the address database
  kDeleted = 2,    // the record is only here
  kRestoring = 3,  // the record may already be back in the address database
};

// The entry's key: twelve digits of the deletion time in seconds, then eight of a sequence
// number that keeps keys of the same second apart. Keys sort in deletion order.
inline constexpr std::size_t kKeyLength = 20;
using EntryKey = std::array<char, kKeyLength>;

struct TrashEntry {
  EntryKey key{};
  EntryState state = EntryState::kDeleting;
  Origin origin = Origin::kForm;
  int32_t recordNumber = 0;  // the number the record had in the address database
  int64_t deletedAt = 0;     // seconds since 1970 (UTC)
  bool hasPicture = false;   // a picture file moved along with the record
  // Records equal byte for byte to this one in the address database when a restore began: the
  // restore has reached the address database once there are more.
  uint16_t twinsBefore = 0;
  app::AddressRecord record{};
  // The address's Unicode text where its record's Windows-1252 bytes cannot hold it.
  std::optional<unitext::AddressText> text;
};

// The stored layout.
inline constexpr std::size_t kStateOffset = kKeyLength + 1;  // after the key and its terminator
inline constexpr std::size_t kOriginOffset = kStateOffset + 1;
inline constexpr std::size_t kNumberOffset = kOriginOffset + 1;
inline constexpr std::size_t kDeletedAtOffset = kNumberOffset + 4;
inline constexpr std::size_t kPictureOffset = kDeletedAtOffset + 8;
inline constexpr std::size_t kTwinsOffset = kPictureOffset + 1;
inline constexpr std::size_t kTextFlagOffset = kTwinsOffset + 2;
inline constexpr std::size_t kRecordOffset = 64;
// The Unicode text as the text store keeps it (an entry of its own layout).
inline constexpr std::size_t kTextOffset = kRecordOffset + sizeof(app::AddressRecord);
inline constexpr std::size_t kEntrySize = kTextOffset + unitext::kEntryBytes;
static_assert(kTextFlagOffset + 1 <= kRecordOffset);

using EntryBytes = std::array<uint8_t, kEntrySize>;

EntryKey makeEntryKey(int64_t deletedAt, uint32_t sequence);
std::string keyText(const EntryKey& key);

void encodeEntry(const TrashEntry& entry, std::span<uint8_t, kEntrySize> out);
// False when the bytes are no entry (an unknown state or origin). A damaged text is left out:
// the record's own text stands in for it.
bool decodeEntry(std::span<const uint8_t, kEntrySize> bytes, TrashEntry& entry);

// The file the picture of the entry is kept in while the record is in the wastebasket.
std::string trashPictureName(const EntryKey& key);
// Whether a file name is of that kind (whatever the key it names).
bool isTrashPictureName(std::string_view name);

}  // namespace venra::wastebasket
