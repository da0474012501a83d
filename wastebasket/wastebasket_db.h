#pragma once
// The wastebasket database as the moves see it: opened (created when missing) for one operation
// and closed again, and its entries read, added, rewritten and removed by key. Every change is
// committed before the call returns.

#include <cstdint>
#include <optional>
#include <vector>

#include "wastebasket/trash_entry.h"

namespace venra::wastebasket {

class WastebasketDb {
 public:
  // Null when the database cannot be created or opened, or is not a wastebasket.
  static std::optional<WastebasketDb> open(bool createWhenMissing = true);
  WastebasketDb(WastebasketDb&& other) noexcept;
  WastebasketDb& operator=(WastebasketDb&&) = delete;
  WastebasketDb(const WastebasketDb&) = delete;
  ~WastebasketDb();

  // A key of the given time that no entry has yet.
  std::optional<EntryKey> freeKey(int64_t deletedAt);
  bool add(const TrashEntry& entry);
  bool read(const EntryKey& key, TrashEntry& entry);
  bool rewrite(const TrashEntry& entry);
  bool remove(const EntryKey& key);
  // Every entry in key order; false when the database cannot be read through.
  bool all(std::vector<TrashEntry>& out);

 private:
  explicit WastebasketDb(int16_t handle) : handle_(handle) {}
  bool makeCurrent(const EntryKey& key);
  int16_t handle_ = 0;
};

}  // namespace venra::wastebasket
