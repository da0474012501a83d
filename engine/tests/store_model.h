#pragma once
// A plain in-memory model of a database: records by number, and per index the entries in key
// order (key text up to its terminator, then insertion order for equal keys). The randomized
// test predicts every result of the engine from it.

#include <cstdint>
#include <cstring>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "engine/bt.h"

namespace venra::engine::test {

class StoreModel {
 public:
  using Record = std::vector<uint8_t>;

  struct Entry {
    std::string key;
    uint64_t order;  // insertion order among equal keys
    int32_t record;
    bool operator<(const Entry& other) const {
      int c = key.compare(other.key);  // unsigned bytes, as std::char_traits<char> compares
      return c != 0 ? c < 0 : order < other.order;
    }
  };

  struct Index {
    KeySpec spec;
    bool duplicates;
    std::set<Entry> entries;
    std::map<int32_t, Entry> byRecord;
    uint64_t nextOrder = 0;
  };

  void addIndex(KeySpec spec, bool duplicates) {
    indices_.push_back(Index{spec, duplicates, {}, {}, 0});
  }
  // A new index built from the records in the order of the current index.
  void buildIndex(KeySpec spec) {
    addIndex(spec, true);
    Index& added = indices_.back();
    for (const Entry& e : indices_[keyNum].entries) insertEntry(added, e.record);
  }
  void dropIndex(int k) {
    indices_.erase(indices_.begin() + k);
    if (keyNum >= static_cast<int>(indices_.size())) {
      keyNum = 0;
      current = 0;
    }
  }
  int indexCount() const { return static_cast<int>(indices_.size()); }
  const Index& index(int k) const { return indices_[k]; }

  std::string keyOf(int k, const Record& r) const {
    const KeySpec& spec = indices_[k].spec;
    const char* p = reinterpret_cast<const char*>(r.data() + spec.offset);
    return std::string(p, strnlen(p, spec.length));
  }

  // Whether the record would meet an equal key in an index without duplicates (other than its
  // own entry, `self`).
  bool clashes(const Record& r, int32_t self) const {
    for (int k = 0; k < indexCount(); ++k) {
      const Index& x = indices_[k];
      if (x.duplicates) continue;
      auto it = x.entries.lower_bound(Entry{keyOf(k, r), 0, 0});
      if (it != x.entries.end() && it->key == keyOf(k, r) && it->record != self) return true;
    }
    return false;
  }

  // The number the next add gets: released numbers last-released first, else one more.
  int32_t nextNumber() const { return released_.empty() ? highest_ + 1 : released_.back(); }

  void add(const Record& r) {
    int32_t n = nextNumber();
    if (released_.empty()) {
      ++highest_;
    } else {
      released_.pop_back();
    }
    records[n] = r;
    for (Index& x : indices_) insertEntry(x, n);
    current = n;
  }

  void rewrite(const Record& r) {
    Record old = records[current];
    records[current] = r;
    for (int k = 0; k < indexCount(); ++k) {
      if (keyOf(k, old) == keyOf(k, r)) continue;
      removeEntry(indices_[k], current);
      insertEntry(indices_[k], current);
    }
  }

  void removeCurrent() {
    std::string key = keyOf(keyNum, records[current]);
    for (Index& x : indices_) removeEntry(x, current);
    records.erase(current);
    released_.push_back(current);
    current = firstNotBelow(key).value_or(0);
  }

  // The first record whose key is not below the text, else the last record.
  std::optional<int32_t> firstNotBelow(const std::string& key) const {
    const auto& entries = indices_[keyNum].entries;
    if (entries.empty()) return std::nullopt;
    auto it = entries.lower_bound(Entry{key, 0, 0});
    return it != entries.end() ? it->record : entries.rbegin()->record;
  }
  std::optional<int32_t> exact(const std::string& key) const {
    auto found = firstNotBelow(key);
    if (found && keyOf(keyNum, records.at(*found)) == key) return found;
    return std::nullopt;
  }
  std::optional<int32_t> first() const {
    const auto& entries = indices_[keyNum].entries;
    if (entries.empty()) return std::nullopt;
    return entries.begin()->record;
  }
  std::optional<int32_t> last() const {
    const auto& entries = indices_[keyNum].entries;
    if (entries.empty()) return std::nullopt;
    return entries.rbegin()->record;
  }
  // The record after (before) the current one; the same at the end (start).
  int32_t step(bool forward) const {
    const Index& x = indices_[keyNum];
    auto it = x.entries.find(x.byRecord.at(current));
    if (forward) {
      auto next = std::next(it);
      return next == x.entries.end() ? current : next->record;
    }
    return it == x.entries.begin() ? current : std::prev(it)->record;
  }

  std::map<int32_t, Record> records;
  int32_t current = 0;
  int keyNum = 0;

 private:
  void insertEntry(Index& x, int32_t n) {
    Entry e{keyOf(static_cast<int>(&x - indices_.data()), records[n]), x.nextOrder++, n};
    x.entries.insert(e);
    x.byRecord[n] = e;
  }
  void removeEntry(Index& x, int32_t n) {
    x.entries.erase(x.byRecord.at(n));
    x.byRecord.erase(n);
  }

  std::vector<Index> indices_;
  std::vector<int32_t> released_;
  int32_t highest_ = 1;  // record 1 is the header record
};

}  // namespace venra::engine::test
