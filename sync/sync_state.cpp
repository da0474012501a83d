#include "sync/sync_state.h"

#include <cstdio>
#include <cstring>
#include <filesystem>

#include "app/fnv_hash.h"
#include "engine/bt.h"
#include "engine/bt_durability.h"
#include "engine/byte_codec.h"

namespace venra::sync {

namespace {

constexpr std::size_t kKeyBytes = 40;
constexpr std::size_t kHashAt = 40;
constexpr std::size_t kNumberAt = 48;
constexpr std::size_t kUidAt = 52;
constexpr std::size_t kHrefAt = kUidAt + kUidBytes;
constexpr std::size_t kEtagAt = kHrefAt + kHrefBytes;
static_assert(kEtagAt + kEtagBytes == kSyncRecordSize);

constexpr KeySpec kSyncKeys[] = {{0, static_cast<int16_t>(kKeyBytes - 1)}, {-1, 0}};

void putText(std::vector<uint8_t>& out, std::size_t at, std::size_t size, const std::string& s) {
  std::size_t n = std::min(s.size(), size - 1);
  std::memcpy(out.data() + at, s.data(), n);
}
std::string getText(const std::vector<uint8_t>& in, std::size_t at, std::size_t size) {
  const char* p = reinterpret_cast<const char*>(in.data() + at);
  return std::string(p, strnlen(p, size));
}
std::string hrefHash(const std::string& href) {
  char buf[17];
  std::snprintf(buf, sizeof buf, "%016llx", static_cast<unsigned long long>(app::fnv1a(href)));
  return buf;
}

std::string number10(int32_t n) {
  char buf[11];
  std::snprintf(buf, sizeof buf, "%010d", n);
  return buf;
}

}  // namespace

std::string entryKey(const SyncEntry& e) {
  switch (e.kind) {
    case EntryKind::kLive:
      return "L" + number10(e.recordNumber);
    case EntryKind::kTombstone:
      return "T" + number10(e.recordNumber) + ":" + hrefHash(e.href);
    case EntryKind::kPendingAdd:
      return "P" + hrefHash(e.href);
    case EntryKind::kMeta:
      return "!";
  }
  return {};
}

std::vector<uint8_t> encodeEntry(const SyncEntry& e) {
  std::vector<uint8_t> out(kSyncRecordSize, 0);
  putText(out, 0, kKeyBytes, entryKey(e));
  engine::putLe64(out.data() + kHashAt, e.hash);
  engine::putLe32(out.data() + kNumberAt, static_cast<uint32_t>(e.recordNumber));
  putText(out, kUidAt, kUidBytes, e.uid);
  putText(out, kHrefAt, kHrefBytes, e.href);
  putText(out, kEtagAt, kEtagBytes, e.etag);
  return out;
}

std::optional<SyncEntry> decodeEntry(const std::vector<uint8_t>& in) {
  if (in.size() != kSyncRecordSize) return std::nullopt;
  std::string key = getText(in, 0, kKeyBytes);
  if (key.empty()) return std::nullopt;
  SyncEntry e;
  switch (key[0]) {
    case 'L':
      e.kind = EntryKind::kLive;
      break;
    case 'T':
      e.kind = EntryKind::kTombstone;
      break;
    case 'P':
      e.kind = EntryKind::kPendingAdd;
      break;
    case '!':
      e.kind = EntryKind::kMeta;
      break;
    default:
      return std::nullopt;
  }
  e.hash = engine::getLe64(in.data() + kHashAt);
  e.recordNumber = static_cast<int32_t>(engine::getLe32(in.data() + kNumberAt));
  e.uid = getText(in, kUidAt, kUidBytes);
  e.href = getText(in, kHrefAt, kHrefBytes);
  e.etag = getText(in, kEtagAt, kEtagBytes);
  return e;
}

std::optional<SyncState> SyncState::open(bool create, std::string& error) {
  std::string dataFile = std::string(kSyncDatabaseName) + ".dt";
  if (!std::filesystem::exists(dataFile)) {
    if (!create) {
      error = "no state";
      return std::nullopt;
    }
    if (btCreate(kSyncDatabaseName, static_cast<int16_t>(kSyncRecordSize), kSyncKeys, 0) == -1) {
      error = btErrorText();
      return std::nullopt;
    }
  }
  int16_t handle = btOpen(kSyncDatabaseName);
  if (handle <= 0) {
    error = btErrorText();
    return std::nullopt;
  }
  btDurability(handle, 1);
  return SyncState(handle);
}

SyncState::SyncState(SyncState&& other) noexcept : handle_(other.handle_) { other.handle_ = 0; }

SyncState::~SyncState() {
  if (handle_ > 0) btClose(handle_);
}

std::vector<SyncEntry> SyncState::loadAll() {
  std::vector<SyncEntry> entries;
  std::vector<uint8_t> buffer(kSyncRecordSize);
  btSelect(handle_, 0);
  if (btCount(handle_) <= 0) return entries;
  if (btStart(handle_, buffer.data()) != 1) return entries;
  for (;;) {
    if (auto e = decodeEntry(buffer)) entries.push_back(std::move(*e));
    if (btNext(handle_, buffer.data()) != 1 || btStatus() == -1) break;
  }
  return entries;
}

bool SyncState::put(const SyncEntry& entry) {
  std::vector<uint8_t> record = encodeEntry(entry);
  std::vector<uint8_t> found = record;
  btSelect(handle_, 0);
  if (btRead(handle_, found.data()) == 1) return btWrite(handle_, record.data()) == 1;
  return btAdd(handle_, record.data()) == 1;
}

bool SyncState::remove(const SyncEntry& entry) {
  std::vector<uint8_t> found = encodeEntry(entry);
  btSelect(handle_, 0);
  if (btRead(handle_, found.data()) != 1) return true;
  return btDelete(handle_) == 1;
}

std::optional<SyncEntry> SyncState::get(const SyncEntry& keyed) {
  std::vector<uint8_t> found = encodeEntry(keyed);
  btSelect(handle_, 0);
  if (btRead(handle_, found.data()) != 1) return std::nullopt;
  return decodeEntry(found);
}

bool SyncState::commit() { return btSync(handle_) == 1; }

std::string SyncState::error() const { return btErrorText(); }

bool noteLocalDelete(int32_t recordNumber) {
  std::string error;
  std::optional<SyncState> state = SyncState::open(false, error);
  if (!state) return true;
  SyncEntry live;
  live.recordNumber = recordNumber;
  std::optional<SyncEntry> entry = state->get(live);
  if (!entry) return true;
  SyncEntry tombstone = *entry;
  tombstone.kind = EntryKind::kTombstone;
  return state->put(tombstone) && state->remove(*entry) && state->commit();
}

}  // namespace venra::sync
