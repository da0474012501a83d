#include "unitext/text_store.h"

#include <filesystem>
#include <map>
#include <optional>
#include <string_view>
#include <vector>

#include "engine/bt.h"
#include "engine/bt_durability.h"
#include "engine/bt_schema.h"
#include "engine/database_rollback.h"
#include "engine/kept_cursor_status.h"
#include "unitext/record_digest.h"
#include "unitext/text_entry.h"

namespace venra::unitext {
namespace {

constexpr KeySpec kEntryKeys[] = {{0, static_cast<int16_t>(kEntryKeyLength)}, {-1, 0}};

// Data handle -> text store handle.
std::map<int16_t, int16_t>& attachments() {
  static std::map<int16_t, int16_t> table;
  return table;
}

bool isTextStore(int16_t handle) {
  BtSchema schema;
  return btSchema(handle, &schema) == 1 && schema.recordSize == static_cast<int16_t>(kEntryBytes) &&
         schema.keyCount == 1 && schema.keys[0].offset == kEntryKeys[0].offset &&
         schema.keys[0].length == kEntryKeys[0].length;
}

using EntryBuffer = std::vector<std::uint8_t>;

std::optional<TextEntry> readEntry(int16_t store, int32_t number, std::string_view digest) {
  EntryBuffer buffer = entryKeyBuffer(entryKey(number, digest));
  if (btRead(store, buffer.data()) != 1) return std::nullopt;
  auto entry = decodeEntry(buffer);
  if (!entry || entry->recordNumber != number || entry->digest != digest) return std::nullopt;
  return entry;
}

// Writes the entry (replacing one with the same key); uncommitted.
bool putEntry(int16_t store, const TextEntry& entry) {
  EntryBuffer found = entryKeyBuffer(entryKey(entry.recordNumber, entry.digest));
  const EntryBuffer bytes = encodeEntry(entry);
  if (btRead(store, found.data()) == 1) return btWrite(store, bytes.data()) == 1;
  return btAdd(store, bytes.data()) == 1;
}

bool deleteEntry(int16_t store, std::string_view key) {
  EntryBuffer found = entryKeyBuffer(key);
  if (btRead(store, found.data()) != 1) return true;
  return btDelete(store) == 1;
}

// The keys of every entry of one record number.
std::vector<std::string> keysOf(int16_t store, int32_t number) {
  std::vector<std::string> keys;
  if (btCount(store) == 0) return keys;  // most address books: every text fits its record
  const engine::KeptCursorStatus kept;
  const std::string prefix = numberPrefix(number);
  EntryBuffer buffer = entryKeyBuffer(prefix);
  if (btFind(store, buffer.data()) != 1) return keys;
  do {
    const std::string_view key(reinterpret_cast<const char*>(buffer.data()), kEntryKeyLength);
    if (key.substr(0, kNumberDigits) != prefix) break;
    if (!keys.empty() && keys.back() == key) break;  // the last record read again at the end
    keys.emplace_back(key);
  } while (btNext(store, buffer.data()) == 1);
  return keys;
}

// Drops the entries of number except the one for keepDigest (every one when it is empty).
bool dropOthers(int16_t store, int32_t number, std::string_view keepDigest) {
  const std::string keep = keepDigest.empty() ? std::string() : entryKey(number, keepDigest);
  for (const std::string& key : keysOf(store, number)) {
    if (key != keep && !deleteEntry(store, key)) return false;
  }
  return true;
}

// Makes the text store hold exactly what record number needs for these bytes: the entry when
// the record cannot hold the text, no entry for these bytes otherwise. Uncommitted.
bool putTextFor(int16_t store, int32_t number, const app::AddressRecord& record,
                const AddressText& text, const std::string& digest) {
  if (recordHoldsText(text, record)) return deleteEntry(store, entryKey(number, digest));
  return putEntry(store, TextEntry{number, digest, text});
}

// A failure of the text store after the record's own change: the record goes back too.
int16_t undoRecordChange(int16_t dataHandle) {
  engine::rollBackDatabase(dataHandle);
  return -1;
}

}  // namespace

std::string textStoreBaseName(const char* dataBaseName) {
  const std::filesystem::path folder = std::filesystem::path(dataBaseName).parent_path();
  return (folder / kTextStoreName).string();
}

int16_t textStoreAttach(int16_t dataHandle, const char* dataBaseName) {
  textStoreDetach(dataHandle);
  const std::string base = textStoreBaseName(dataBaseName);
  if (btCreate(base.c_str(), static_cast<int16_t>(kEntryBytes), kEntryKeys, 0) < 0) return -1;
  const int16_t store = btOpen(base.c_str());
  if (store <= 0) return -1;
  if (!isTextStore(store)) {
    btClose(store);
    return -1;
  }
  btDurability(store, kDurabilityPowerSafe);
  attachments()[dataHandle] = store;
  return 1;
}

void textStoreDetach(int16_t dataHandle) {
  auto& table = attachments();
  auto it = table.find(dataHandle);
  if (it == table.end()) return;
  btClose(it->second);
  table.erase(it);
}

int16_t textStoreHandle(int16_t dataHandle) {
  const auto& table = attachments();
  auto it = table.find(dataHandle);
  return it == table.end() ? 0 : it->second;
}

AddressText recordText(int16_t dataHandle, int32_t number, const app::AddressRecord& record) {
  const int16_t store = textStoreHandle(dataHandle);
  if (store > 0 && number > 0) {
    if (auto entry = readEntry(store, number, recordDigest(record))) return entry->text;
  }
  return decodeRecordText(record);
}

AddressText currentRecordText(int16_t dataHandle, const app::AddressRecord& record) {
  return recordText(dataHandle, btRecNum(dataHandle, nullptr), record);
}

int16_t addWithText(int16_t dataHandle, const app::AddressRecord& record, const AddressText& text,
                    bool commit) {
  const int16_t store = textStoreHandle(dataHandle);
  const bool needsEntry = !recordHoldsText(text, record);
  if (needsEntry && store <= 0) return -1;
  const int16_t added = btAdd(dataHandle, &record);
  if (added != 1) return added;
  if (store > 0) {
    // A new number: any entry it still has belonged to a record that is gone.
    // Once they are dropped, a record that holds its text needs nothing more (and no digest).
    const int32_t number = btRecNum(dataHandle, nullptr);
    if (!dropOthers(store, number, {}) ||
        (needsEntry && !putEntry(store, TextEntry{number, recordDigest(record), text}))) {
      return undoRecordChange(dataHandle);
    }
  }
  return commit ? commitWithText(dataHandle) : 1;
}

int16_t commitWithText(int16_t dataHandle) {
  const int16_t store = textStoreHandle(dataHandle);
  if (store > 0 && btSync(store) != 1) return undoRecordChange(dataHandle);
  return btSync(dataHandle) == 1 ? 1 : -1;
}

int16_t rewriteWithText(int16_t dataHandle, const app::AddressRecord& record,
                        const AddressText& text) {
  const int16_t store = textStoreHandle(dataHandle);
  if (!recordHoldsText(text, record) && store <= 0) return -1;
  const int16_t written = btWrite(dataHandle, &record);
  if (written != 1) return written;
  if (store <= 0) return btSync(dataHandle) == 1 ? 1 : -1;
  const int32_t number = btRecNum(dataHandle, nullptr);
  const std::string digest = recordDigest(record);
  // The new entry is on disk before the new record; the old one stays until the record is.
  if (!putTextFor(store, number, record, text, digest) || btSync(store) != 1) {
    return undoRecordChange(dataHandle);
  }
  if (btSync(dataHandle) != 1) return -1;
  // An entry left behind here is stale and ignored; the next save or a repair removes it.
  if (dropOthers(store, number, digest)) btSync(store);
  return 1;
}

int16_t deleteWithText(int16_t dataHandle) {
  const int32_t number = btRecNum(dataHandle, nullptr);
  const int16_t deleted = btDelete(dataHandle);
  if (deleted != 1) return deleted;
  if (btSync(dataHandle) != 1) return -1;
  const int16_t store = textStoreHandle(dataHandle);
  if (store > 0 && number > 0 && dropOthers(store, number, {})) btSync(store);
  return 1;
}

}  // namespace venra::unitext
