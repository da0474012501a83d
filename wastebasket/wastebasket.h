#pragma once
// The wastebasket ("Papierkorb"): every deleted address record goes into a database of its own
// beside the address database, with its picture file moved along, until it is restored or
// removed for good. A record is never in neither place: each move writes its entry before the
// record leaves the address database and removes it only after the record is back, so a crash
// leaves it in both at most, which the next start resolves. No Qt, no messages: the callers tell
// the user.

#include <cstdint>
#include <functional>
#include <vector>

#include "app/address_record.h"
#include "wastebasket/trash_entry.h"

namespace venra::wastebasket {

// The base name of the wastebasket database, in the address database's folder.
inline constexpr const char* kWastebasketName = "papierkorb";
// Entries older than this many days are removed at start-up unless the setting says otherwise.
inline constexpr int kDefaultKeepDays = 30;

// What else belongs to a record besides its bytes and its picture and must move with it (the
// program wires the stores of its additions here). Each is told the record's number in the
// address database and the entry's key; a failure of moved() refuses the delete.
struct Companions {
  std::function<bool(int32_t number, const EntryKey& key)> moved;
  std::function<void(const EntryKey& key, int32_t newNumber)> restored;
  std::function<void(const EntryKey& key)> purged;
};
// The program's companions (empty until wired).
Companions& companions();

// Moves record `number` of the address database, stored with the bytes `stored`, into the
// wastebasket: the entry is committed, then the record deleted and committed, then its picture
// file leaves the address folder. False, with nothing changed, when any step fails.
bool moveToWastebasket(int16_t addressHandle, int32_t number, const app::AddressRecord& stored,
                       Origin origin, int64_t now);

// Every entry in the wastebasket, the most recently deleted first; empty when there is none or
// the wastebasket cannot be read.
std::vector<TrashEntry> wastebasketEntries();

// Puts the entry's record back into the address database as a new record, with its picture; its
// new number, or 0 when it could not be restored (it then stays in the wastebasket).
int32_t restoreFromWastebasket(int16_t addressHandle, const EntryKey& key);

// Removes the entry and its picture for good.
bool purgeFromWastebasket(const EntryKey& key);
// Removes every entry for good.
bool emptyWastebasket();
// Removes the entries deleted more than keepDays days before now; how many.
int expireWastebasket(int64_t now, int keepDays);

// At start-up, before anything else uses the address database: finishes the deletes and undoes
// or finishes the restores a crash interrupted, and removes picture files of entries that were
// never written. Nothing when there is no wastebasket.
void resolveInterruptedMoves(int16_t addressHandle);

}  // namespace venra::wastebasket
