#include "wastebasket/wastebasket_db.h"

#include <cstring>

#include "app/cursor_status.h"
#include "engine/bt.h"
#include "engine/bt_durability.h"
#include "engine/bt_schema.h"
#include "engine/kept_cursor_status.h"
#include "wastebasket/wastebasket.h"

namespace venra::wastebasket {
namespace {

constexpr KeySpec kEntryKeys[] = {{0, static_cast<int16_t>(kKeyLength)}, {-1, 0}};
constexpr int16_t kEntrySize16 = static_cast<int16_t>(kEntrySize);
constexpr uint32_t kKeysPerSecond = 100'000'000;

bool isWastebasket(int16_t handle) {
  BtSchema schema;
  return btSchema(handle, &schema) == 1 && schema.recordSize == kEntrySize16 &&
         schema.keyCount == 1 && schema.keys[0].offset == kEntryKeys[0].offset &&
         schema.keys[0].length == kEntryKeys[0].length;
}

EntryBytes probeFor(const EntryKey& key) {
  EntryBytes bytes{};
  std::memcpy(bytes.data(), key.data(), kKeyLength);
  return bytes;
}

}  // namespace

std::optional<WastebasketDb> WastebasketDb::open(bool createWhenMissing) {
  if (createWhenMissing && btCreate(kWastebasketName, kEntrySize16, kEntryKeys, 0) == -1)
    return std::nullopt;
  const int16_t handle = btOpen(kWastebasketName);
  if (handle <= 0) return std::nullopt;
  if (!isWastebasket(handle)) {
    btClose(handle);
    return std::nullopt;
  }
  // A deleted record must survive a lost machine as well as the address database's records do.
  btDurability(handle, kDurabilityPowerSafe);
  btSelect(handle, 0);
  return WastebasketDb(handle);
}

WastebasketDb::WastebasketDb(WastebasketDb&& other) noexcept : handle_(other.handle_) {
  other.handle_ = 0;
}

WastebasketDb::~WastebasketDb() {
  if (handle_ > 0) btClose(handle_);
}

bool WastebasketDb::makeCurrent(const EntryKey& key) {
  EntryBytes probe = probeFor(key);
  return btRead(handle_, probe.data()) == 1;
}

std::optional<EntryKey> WastebasketDb::freeKey(int64_t deletedAt) {
  for (uint32_t sequence = 0; sequence < kKeysPerSecond; ++sequence) {
    const EntryKey key = makeEntryKey(deletedAt, sequence);
    EntryBytes probe = probeFor(key);
    const int16_t found = btRead(handle_, probe.data());
    if (found == 0) return key;
    if (found != 1) return std::nullopt;
  }
  return std::nullopt;
}

bool WastebasketDb::add(const TrashEntry& entry) {
  EntryBytes bytes{};
  encodeEntry(entry, bytes);
  return btAdd(handle_, bytes.data()) == 1 && btSync(handle_) == 1;
}

bool WastebasketDb::read(const EntryKey& key, TrashEntry& entry) {
  EntryBytes bytes = probeFor(key);
  return btRead(handle_, bytes.data()) == 1 && decodeEntry(bytes, entry);
}

bool WastebasketDb::rewrite(const TrashEntry& entry) {
  if (!makeCurrent(entry.key)) return false;
  EntryBytes bytes{};
  encodeEntry(entry, bytes);
  return btWrite(handle_, bytes.data()) == 1 && btSync(handle_) == 1;
}

bool WastebasketDb::remove(const EntryKey& key) {
  return makeCurrent(key) && btDelete(handle_) == 1 && btSync(handle_) == 1;
}

bool WastebasketDb::all(std::vector<TrashEntry>& out) {
  const engine::KeptCursorStatus kept;
  out.clear();
  const int32_t count = btCount(handle_);
  if (count < 0) return false;
  if (count == 0) return true;
  EntryBytes bytes{};
  if (btStart(handle_, bytes.data()) != 1) return false;
  for (;;) {
    TrashEntry entry;
    // A record that is no entry (damaged) is passed over rather than shown as an address.
    if (decodeEntry(bytes, entry)) out.push_back(entry);
    if (btNext(handle_, bytes.data()) != 1) return false;
    if (btStatus() == app::kStatusPastEnd) return true;
  }
}

}  // namespace venra::wastebasket
