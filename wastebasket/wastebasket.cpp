#include "wastebasket/wastebasket.h"

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <optional>
#include <set>
#include <string>
#include <system_error>

#include "app/record_lookup.h"
#include "engine/bt.h"
#include "pictures/picture_name.h"
#include "unitext/text_store.h"
#include "wastebasket/picture_move.h"
#include "wastebasket/wastebasket_db.h"

namespace venra::wastebasket {
namespace {

using app::AddressRecord;
using pictures::pictureFileName;

constexpr int64_t kSecondsPerDay = 86'400;

// Deletes record `number` from the address database and commits; its Unicode text goes too.
bool deleteAddressRecord(int16_t handle, int32_t number, const AddressRecord& stored) {
  return app::makeRecordCurrent(handle, number, stored) && unitext::deleteWithText(handle) == 1;
}

// Adds the record with its Unicode text, uncommitted; its number, or 0.
int32_t addAddressRecord(int16_t handle, const TrashEntry& entry) {
  btSelect(handle, app::kNameKeyIndex);
  const int16_t added = entry.text ? unitext::addWithText(handle, entry.record, *entry.text, false)
                                   : btAdd(handle, &entry.record);
  return added == 1 ? btRecNum(handle, nullptr) : 0;
}

bool inAddressDatabase(int16_t handle, int32_t number, const AddressRecord& stored) {
  AddressRecord found{};
  return app::makeRecordCurrent(handle, number, stored, &found) &&
         std::memcmp(&found, &stored, sizeof found) == 0;
}

// The restore's last steps, also when the next start finishes it: the picture goes to the
// record's new number, the companions are told, the entry goes.
void finishRestore(WastebasketDb& db, const TrashEntry& entry, int32_t number) {
  const std::string kept = trashPictureName(entry.key);
  if (entry.hasPicture && fileExists(kept)) movePicture(kept, pictureFileName(number));
  if (companions().restored) companions().restored(entry.key, number);
  db.remove(entry.key);
}

// The purge's steps: the entry first, then what belongs to it, so a crash between leaves only a
// picture without an entry, which the next start removes.
bool purge(WastebasketDb& db, const TrashEntry& entry) {
  if (!db.remove(entry.key)) return false;
  removePictureName(trashPictureName(entry.key));
  if (companions().purged) companions().purged(entry.key);
  return true;
}

void resolveDelete(WastebasketDb& db, int16_t addressHandle, TrashEntry entry) {
  // The record still there: the confirmed delete is carried out now.
  if (inAddressDatabase(addressHandle, entry.recordNumber, entry.record) &&
      !deleteAddressRecord(addressHandle, entry.recordNumber, entry.record))
    return;
  if (entry.hasPicture && fileExists(trashPictureName(entry.key)))
    removePictureName(pictureFileName(entry.recordNumber));
  entry.state = EntryState::kDeleted;
  db.rewrite(entry);
}

void resolveRestore(WastebasketDb& db, int16_t addressHandle, TrashEntry entry) {
  const std::vector<int32_t> equal = app::equalRecordNumbers(addressHandle, entry.record);
  if (equal.size() <= entry.twinsBefore) {
    // The record never reached the address database: it stays in the wastebasket.
    entry.state = EntryState::kDeleted;
    db.rewrite(entry);
    return;
  }
  // The restored record is one of the equal ones; the one without a picture file of its own
  // gets the picture.
  int32_t number = equal.back();
  for (int32_t candidate : equal)
    if (!fileExists(pictureFileName(candidate))) number = candidate;
  finishRestore(db, entry, number);
}

// Picture files of the wastebasket whose entry was never written (a crash before its commit).
void removeStrayPictures(const std::vector<TrashEntry>& entries) {
  std::set<std::string> owned;
  for (const TrashEntry& entry : entries) owned.insert(trashPictureName(entry.key));
  std::error_code error;
  for (const auto& item : std::filesystem::directory_iterator(".", error)) {
    const std::string name = item.path().filename().string();
    if (isTrashPictureName(name) && !owned.contains(name)) removePictureName(name);
  }
}

}  // namespace

Companions& companions() {
  static Companions wired;
  return wired;
}

bool moveToWastebasket(int16_t addressHandle, int32_t number, const AddressRecord& stored,
                       Origin origin, int64_t now) {
  std::optional<WastebasketDb> db = WastebasketDb::open();
  if (!db) return false;
  std::optional<EntryKey> key = db->freeKey(now);
  if (!key) return false;
  TrashEntry entry;
  entry.key = *key;
  entry.state = EntryState::kDeleting;
  entry.origin = origin;
  entry.recordNumber = number;
  entry.deletedAt = now;
  entry.record = stored;
  if (unitext::AddressText text = unitext::recordText(addressHandle, number, stored);
      !unitext::recordHoldsText(text, stored))
    entry.text = std::move(text);
  const std::string picture = pictureFileName(number);
  const std::string kept = trashPictureName(entry.key);
  entry.hasPicture = fileExists(picture);
  if (entry.hasPicture && !addPictureName(picture, kept)) return false;
  if (!db->add(entry)) {
    removePictureName(kept);
    return false;
  }
  const bool companionsMoved = !companions().moved || companions().moved(number, entry.key);
  if (!companionsMoved || !deleteAddressRecord(addressHandle, number, stored)) {
    if (companionsMoved && companions().purged) companions().purged(entry.key);
    db->remove(entry.key);
    removePictureName(kept);
    return false;
  }
  removePictureName(picture);
  entry.state = EntryState::kDeleted;
  // Should this last commit fail, the next start finds the entry still deleting and the record
  // gone, and marks it deleted then.
  db->rewrite(entry);
  return true;
}

std::vector<TrashEntry> wastebasketEntries() {
  std::vector<TrashEntry> entries;
  std::optional<WastebasketDb> db = WastebasketDb::open(false);
  if (!db || !db->all(entries)) return {};
  std::erase_if(entries, [](const TrashEntry& e) { return e.state != EntryState::kDeleted; });
  std::reverse(entries.begin(), entries.end());
  return entries;
}

int32_t restoreFromWastebasket(int16_t addressHandle, const EntryKey& key) {
  std::optional<WastebasketDb> db = WastebasketDb::open(false);
  TrashEntry entry;
  if (!db || !db->read(key, entry) || entry.state != EntryState::kDeleted) return 0;
  entry.state = EntryState::kRestoring;
  entry.twinsBefore =
      static_cast<uint16_t>(app::equalRecordNumbers(addressHandle, entry.record).size());
  if (!db->rewrite(entry)) return 0;
  const int32_t number = addAddressRecord(addressHandle, entry);
  if (number <= 0) {
    entry.state = EntryState::kDeleted;
    db->rewrite(entry);
    return 0;
  }
  if (unitext::commitWithText(addressHandle) != 1) {
    // A failed commit may still have reached the file; the next start tells by the count.
    return 0;
  }
  finishRestore(*db, entry, number);
  return number;
}

bool purgeFromWastebasket(const EntryKey& key) {
  std::optional<WastebasketDb> db = WastebasketDb::open(false);
  TrashEntry entry;
  return db && db->read(key, entry) && purge(*db, entry);
}

bool emptyWastebasket() {
  std::optional<WastebasketDb> db = WastebasketDb::open(false);
  if (!db) return true;
  std::vector<TrashEntry> entries;
  if (!db->all(entries)) return false;
  bool all = true;
  for (const TrashEntry& entry : entries)
    if (entry.state == EntryState::kDeleted) all = purge(*db, entry) && all;
  return all;
}

int expireWastebasket(int64_t now, int keepDays) {
  std::optional<WastebasketDb> db = WastebasketDb::open(false);
  std::vector<TrashEntry> entries;
  if (!db || !db->all(entries)) return 0;
  const int64_t oldest = now - int64_t{keepDays} * kSecondsPerDay;
  int removed = 0;
  for (const TrashEntry& entry : entries)
    if (entry.state == EntryState::kDeleted && entry.deletedAt < oldest && purge(*db, entry))
      ++removed;
  return removed;
}

void resolveInterruptedMoves(int16_t addressHandle) {
  std::optional<WastebasketDb> db = WastebasketDb::open(false);
  std::vector<TrashEntry> entries;
  if (!db || !db->all(entries)) return;
  if (addressHandle > 0) {
    for (const TrashEntry& entry : entries) {
      if (entry.state == EntryState::kDeleting) resolveDelete(*db, addressHandle, entry);
      if (entry.state == EntryState::kRestoring) resolveRestore(*db, addressHandle, entry);
    }
  }
  removeStrayPictures(entries);
  btSelect(addressHandle, app::kNameKeyIndex);
}

}  // namespace venra::wastebasket
