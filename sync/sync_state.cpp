#include "sync/sync_state.h"

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <map>
#include <string_view>

#include "app/cursor_status.h"
#include "app/fnv_hash.h"
#include "engine/bt.h"
#include "engine/bt_durability.h"
#include "engine/byte_codec.h"
#include "engine/kept_cursor_status.h"

namespace venra::sync {

namespace {

constexpr std::size_t kKeyBytes = 40;
constexpr std::size_t kHashAt = 40;
constexpr std::size_t kNumberAt = 48;
constexpr std::size_t kUidAt = 52;
constexpr std::size_t kHrefAt = kUidAt + kUidBytes;
constexpr std::size_t kEtagAt = kHrefAt + kHrefBytes;
// Ties the offsets to the record size: 52 + 256 + 512 + 512 = 1332. Changing a field's size
// without the others fails to compile instead of shifting stored data.
static_assert(kEtagAt + kEtagBytes == kSyncRecordSize);

constexpr KeySpec kSyncKeys[] = {{0, static_cast<int16_t>(kKeyBytes - 1)}, {-1, 0}};
// Continuation records: key, payload length, payload.
constexpr std::size_t kChunkLengthAt = kKeyBytes;
constexpr std::size_t kChunkPayloadAt = kChunkLengthAt + 4;
constexpr std::size_t kChunkPayload = kSyncRecordSize - kChunkPayloadAt;
constexpr char kChunkMark = '~';
constexpr char kTextStream = 't';
constexpr char kBaseStream = 'c';
constexpr std::size_t kMaxChunks = 0x10000;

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

// A text fits its place when it is shorter than the place and holds no zero byte.
bool fits(const std::string& text, std::size_t place) {
  return text.size() < place && text.find('\0') == std::string::npos;
}
bool textsFit(const SyncEntry& e) {
  return fits(e.uid, kUidBytes) && fits(e.href, kHrefBytes) && fits(e.etag, kEtagBytes);
}

// A 4-byte little-endian number as text, and back.
std::string le32Text(std::size_t n) {
  std::string bytes(4, '\0');
  engine::putLe32(reinterpret_cast<uint8_t*>(bytes.data()), static_cast<uint32_t>(n));
  return bytes;
}
uint32_t le32Of(std::string_view bytes) {
  return engine::getLe32(reinterpret_cast<const uint8_t*>(bytes.data()));
}

// Length-prefixed texts, one after the other.
void appendPiece(std::string& out, const std::string& piece) {
  out += le32Text(piece.size());
  out.append(piece);
}
bool takePiece(std::string_view& in, std::string& piece) {
  if (in.size() < 4) return false;
  const uint64_t n = le32Of(in);
  in.remove_prefix(4);
  if (n > in.size()) return false;
  piece.assign(in.substr(0, n));
  in.remove_prefix(n);
  return true;
}

std::string chunkKey(const std::string& key, char stream, std::size_t index) {
  char buf[8];
  std::snprintf(buf, sizeof buf, "%c%c%04zx", kChunkMark, stream, index);
  return key + buf;
}

// Leading zeros make keys of non-negative numbers sort by number: 42 becomes 0000000042.
std::string number10(int32_t n) {
  char buf[11];
  std::snprintf(buf, sizeof buf, "%010d", n);
  return buf;
}

}  // namespace

// A record number has at most one live entry, but may have several tombstones, since their key
// also holds the href hash. The longest key is the tombstone's, 1 + 10 + 1 + 16 = 28 characters,
// well within the 40 bytes.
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
  if (textsFit(e)) {  // else the three go into continuation records
    putText(out, kUidAt, kUidBytes, e.uid);
    putText(out, kHrefAt, kHrefBytes, e.href);
    putText(out, kEtagAt, kEtagBytes, e.etag);
  }
  return out;
}

std::optional<SyncEntry> decodeEntry(const std::vector<uint8_t>& in) {
  if (in.size() != kSyncRecordSize) return std::nullopt;
  std::string key = getText(in, 0, kKeyBytes);
  if (key.empty() || key.find(kChunkMark) != std::string::npos) return std::nullopt;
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

bool syncStateExists() { return std::filesystem::exists(std::string(kSyncDatabaseName) + ".dt"); }

std::optional<SyncState> SyncState::open(bool create, std::string& error) {
  if (!syncStateExists()) {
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

// The moved-from object keeps handle 0, which the destructor skips, so the database is closed
// once.
SyncState::SyncState(SyncState&& other) noexcept : handle_(other.handle_) { other.handle_ = 0; }

SyncState::~SyncState() {
  if (handle_ > 0) btClose(handle_);
}

namespace {

// The long texts of an entry from its text stream.
bool applyTexts(SyncEntry& e, std::string_view blob) {
  std::string uid, href, etag;
  if (!takePiece(blob, uid) || !takePiece(blob, href) || !takePiece(blob, etag)) return false;
  e.uid = std::move(uid);
  e.href = std::move(href);
  e.etag = std::move(etag);
  return true;
}

std::string textsOf(const SyncEntry& e) {
  std::string blob;
  appendPiece(blob, e.uid);
  appendPiece(blob, e.href);
  appendPiece(blob, e.etag);
  return blob;
}

// Writes the record over the one of the same key, or adds it.
bool upsert(int16_t handle, const std::vector<uint8_t>& record) {
  std::vector<uint8_t> found = record;
  btSelect(handle, 0);
  if (btRead(handle, found.data()) == 1) return btWrite(handle, record.data()) == 1;
  return btAdd(handle, record.data()) == 1;
}

std::vector<uint8_t> keyRecord(const std::string& key) {
  std::vector<uint8_t> record(kSyncRecordSize, 0);
  putText(record, 0, kKeyBytes, key);
  return record;
}

}  // namespace

std::vector<SyncEntry> SyncState::loadAll() {
  const engine::KeptCursorStatus kept;
  std::vector<SyncEntry> entries;
  std::vector<std::string> keys;             // of the entries, as stored
  std::map<std::string, std::string> texts;  // entry key -> its text stream
  std::vector<uint8_t> buffer(kSyncRecordSize);
  btSelect(handle_, 0);
  if (btCount(handle_) <= 0) return entries;
  if (btStart(handle_, buffer.data()) != 1) return entries;
  for (;;) {
    std::string key = getText(buffer, 0, kKeyBytes);
    std::size_t mark = key.find(kChunkMark);
    if (mark == std::string::npos) {
      if (auto e = decodeEntry(buffer)) {
        entries.push_back(std::move(*e));
        keys.push_back(std::move(key));
      }
    } else if (mark + 1 < key.size() && key[mark + 1] == kTextStream) {
      std::size_t n =
          std::min<std::size_t>(engine::getLe32(buffer.data() + kChunkLengthAt), kChunkPayload);
      texts[key.substr(0, mark)].append(
          reinterpret_cast<const char*>(buffer.data() + kChunkPayloadAt), n);
    }
    if (btNext(handle_, buffer.data()) != 1 || btStatus() == app::kStatusPastEnd) break;
  }
  for (std::size_t i = 0; i < entries.size(); ++i) {
    auto t = texts.find(keys[i]);
    if (t != texts.end()) applyTexts(entries[i], t->second);
  }
  return entries;
}

std::optional<std::string> SyncState::readStream(const std::string& key, char stream) {
  std::string bytes;
  btSelect(handle_, 0);
  for (std::size_t i = 0; i < kMaxChunks; ++i) {
    std::vector<uint8_t> found = keyRecord(chunkKey(key, stream, i));
    if (btRead(handle_, found.data()) != 1) {
      if (i == 0) return std::nullopt;
      break;
    }
    std::size_t n =
        std::min<std::size_t>(engine::getLe32(found.data() + kChunkLengthAt), kChunkPayload);
    bytes.append(reinterpret_cast<const char*>(found.data() + kChunkPayloadAt), n);
  }
  return bytes;
}

bool SyncState::dropStream(const std::string& key, char stream, std::size_t from) {
  btSelect(handle_, 0);
  for (std::size_t i = from; i < kMaxChunks; ++i) {
    std::vector<uint8_t> found = keyRecord(chunkKey(key, stream, i));
    if (btRead(handle_, found.data()) != 1) return true;
    if (btDelete(handle_) != 1) return false;
  }
  return true;
}

bool SyncState::writeStream(const std::string& key, char stream, const std::string& bytes) {
  std::size_t chunks = (bytes.size() + kChunkPayload - 1) / kChunkPayload;
  if (chunks == 0) chunks = 1;
  if (chunks > kMaxChunks) return false;
  for (std::size_t i = 0; i < chunks; ++i) {
    std::vector<uint8_t> record = keyRecord(chunkKey(key, stream, i));
    std::size_t at = i * kChunkPayload;
    std::size_t n = std::min(kChunkPayload, bytes.size() - std::min(at, bytes.size()));
    engine::putLe32(record.data() + kChunkLengthAt, static_cast<uint32_t>(n));
    if (n > 0) std::memcpy(record.data() + kChunkPayloadAt, bytes.data() + at, n);
    if (!upsert(handle_, record)) return false;
  }
  return dropStream(key, stream, chunks);
}

bool SyncState::put(const SyncEntry& entry) {
  const std::string key = entryKey(entry);
  if (!upsert(handle_, encodeEntry(entry))) return false;
  return textsFit(entry) ? dropStream(key, kTextStream)
                         : writeStream(key, kTextStream, textsOf(entry));
}

bool SyncState::remove(const SyncEntry& entry) {
  const std::string key = entryKey(entry);
  if (!dropStream(key, kTextStream) || !dropStream(key, kBaseStream)) return false;
  std::vector<uint8_t> found = encodeEntry(entry);
  btSelect(handle_, 0);
  if (btRead(handle_, found.data()) != 1) return true;
  return btDelete(handle_) == 1;
}

std::optional<SyncEntry> SyncState::get(const SyncEntry& keyed) {
  std::vector<uint8_t> found = encodeEntry(keyed);
  btSelect(handle_, 0);
  if (btRead(handle_, found.data()) != 1) return std::nullopt;
  std::optional<SyncEntry> e = decodeEntry(found);
  if (!e) return std::nullopt;
  if (std::optional<std::string> texts = readStream(entryKey(keyed), kTextStream))
    applyTexts(*e, *texts);
  return e;
}

std::optional<SyncBase> SyncState::base(const SyncEntry& keyed) {
  std::optional<std::string> blob = readStream(entryKey(keyed), kBaseStream);
  if (!blob) return std::nullopt;
  std::string_view in = *blob;
  SyncBase b;
  std::string count;
  if (!takePiece(in, b.card) || !takePiece(in, count) || count.size() != 4) return std::nullopt;
  const uint64_t n = le32Of(count);
  if (n > in.size() / 4) return std::nullopt;
  b.values.resize(n);
  for (std::string& v : b.values) {
    if (!takePiece(in, v)) return std::nullopt;
  }
  return b;
}

bool SyncState::putBase(const SyncEntry& keyed, const SyncBase& b) {
  std::string blob;
  appendPiece(blob, b.card);
  appendPiece(blob, le32Text(b.values.size()));
  for (const std::string& v : b.values) appendPiece(blob, v);
  return writeStream(entryKey(keyed), kBaseStream, blob);
}

bool SyncState::commit() { return btSync(handle_) == 1; }

std::string SyncState::error() const { return btErrorText(); }

bool noteLocalDelete(int32_t recordNumber) {
  if (!syncStateExists()) return true;
  std::string error;
  std::optional<SyncState> state = SyncState::open(false, error);
  if (!state) return false;
  SyncEntry live;
  live.recordNumber = recordNumber;
  std::optional<SyncEntry> entry = state->get(live);
  if (!entry) return true;
  SyncEntry tombstone = *entry;
  tombstone.kind = EntryKind::kTombstone;
  return state->put(tombstone) && state->remove(*entry) && state->commit();
}

std::map<int32_t, std::string> linkedUids() {
  std::map<int32_t, std::string> uids;
  if (!syncStateExists()) return uids;
  std::string error;
  std::optional<SyncState> state = SyncState::open(false, error);
  if (!state) return uids;
  for (const SyncEntry& entry : state->loadAll())
    if (entry.kind == EntryKind::kLive && entry.recordNumber > 0 && !entry.uid.empty())
      uids[entry.recordNumber] = entry.uid;
  return uids;
}

}  // namespace venra::sync
