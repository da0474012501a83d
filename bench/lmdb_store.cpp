// The workload on LMDB: the records by record number in one database, and one database with
// sorted duplicates per key whose values are record numbers (big-endian, so that duplicates
// come in the order they were added). MDB_NOSYNC; each change is one write transaction, the
// batch of adds one for all.
#include <lmdb.h>
#include <sys/stat.h>

#include <array>
#include <cstring>
#include <memory>

#include "bench/address_store.h"
#include "bench/stores.h"

namespace venra::bench {
namespace {

constexpr size_t kMapBytes = size_t{64} << 30;  // address space only; the file grows as needed
constexpr int kKeyCount = 3;
// The order is fixed: position 0 must stay the name (firstOfName, walk) and 2 the matchcode
// (rewriteMatchcode), and kNames in openEnv follows the same order.
constexpr std::array<std::pair<int, int>, kKeyCount> kKeyFields = {{
    {kNameKeyOffset, kNameKeyLength},
    {kPostalCodeOffset, kPostalCodeLength},
    {kMatchcodeOffset, kMatchcodeLength},
}};

// Only borrows the memory, which must outlive the LMDB call. The cast is there because MDB_val has
// no const pointer.
MDB_val valueOf(const void* data, size_t size) { return MDB_val{size, const_cast<void*>(data)}; }

using Number = std::array<uint8_t, 4>;

// LMDB compares the duplicates byte by byte: 2 becomes 0,0,0,2 and 256 becomes 0,0,1,0, so 2 sorts
// first. With the low byte in front, 256 would come before 2.
Number numberBytes(uint32_t n) {
  return {static_cast<uint8_t>(n >> 24), static_cast<uint8_t>(n >> 16),
          static_cast<uint8_t>(n >> 8), static_cast<uint8_t>(n)};
}

uint32_t numberOf(const MDB_val& v) {
  const auto* p = static_cast<const uint8_t*>(v.mv_data);
  return v.mv_size != 4 ? 0
                        : (uint32_t{p[0]} << 24) | (uint32_t{p[1]} << 16) | (uint32_t{p[2]} << 8) |
                              uint32_t{p[3]};
}

// Every change runs between beginWrite() and endWrite(), which commit it alone or leave it to the
// open batch. Reads use a transaction of their own, so they see committed data only: a batch shows
// up after sync().
class LmdbStore final : public AddressStore {
 public:
  ~LmdbStore() override { close(); }
  const char* name() const override { return "LMDB"; }

  bool create(const std::string& baseName) override {
    path_ = baseName + ".lmdb";
    std::remove(path_.c_str());
    std::remove(lockPath().c_str());
    // Numbering starts at 1 because 0 means "not found" in firstOfName and numberOf.
    next_ = 1;
    return openEnv();
  }

  bool reopen() override {
    close();
    return openEnv();
  }

  bool add(const Record& record) override {
    if (!beginWrite()) return false;
    uint32_t n = next_++;
    MDB_val key = valueOf(&n, sizeof n);
    MDB_val data = valueOf(record.data(), record.size());
    // MDB_APPEND skips the search for the place but refuses a key that is not above the last one.
    // next_ only grows while adding, so the order holds even when a failed add leaves a gap.
    bool ok = mdb_put(write_, records_, &key, &data, MDB_APPEND) == 0;
    Number number = numberBytes(n);
    for (int k = 0; k < kKeyCount && ok; ++k) ok = putKey(k, record, number);
    return endWrite(ok);
  }

  bool beginBatch() override {
    if (mdb_txn_begin(env_, nullptr, 0, &write_) != 0) return false;
    batch_ = true;
    return true;
  }

  bool sync() override {
    if (!batch_) return true;  // every change is committed already
    // Cleared before the commit, so that even after a failed one the next change begins its own
    // transaction.
    batch_ = false;
    return commit();
  }

  bool readByName(const std::string& nameKey, Record& out) override {
    ReadScope read(*this);
    uint32_t n = firstOfName(read.txn, nameKey);
    return n != 0 && recordOf(read.txn, n, out);
  }

  int scanFrom(const std::string& prefix, int steps, Digest& seen) override {
    ReadScope read(*this);
    MDB_val key = valueOf(prefix.data(), prefix.size());
    MDB_val data{};
    // MDB_SET_RANGE finds the first name not below the prefix; the limit counts that record as
    // well, so 49 steps give up to 50. The walk does not stop where the prefix ceases to match.
    return static_cast<int>(walk(read.txn, key, data, MDB_SET_RANGE, steps + 1, seen));
  }

  int64_t walkAll(Digest& seen) override {
    ReadScope read(*this);
    MDB_val key{}, data{};
    return walk(read.txn, key, data, MDB_FIRST, INT64_MAX, seen);
  }

  bool rewriteMatchcode(const std::string& nameKey, const std::string& matchcode) override {
    if (!beginWrite()) return false;
    Record record{};
    uint32_t n = firstOfName(write_, nameKey);
    bool ok = n != 0 && recordOf(write_, n, record);
    Number number = numberBytes(n);
    // The old index entry must go before setText, since removeKey builds its key from the
    // matchcode still in the record.
    ok = ok && removeKey(2, record, number);
    setText(record, kMatchcodeOffset, kTextField, matchcode);
    ok = ok && putKey(2, record, number);
    MDB_val key = valueOf(&n, sizeof n);
    MDB_val data = valueOf(record.data(), record.size());
    ok = ok && mdb_put(write_, records_, &key, &data, 0) == 0;
    return endWrite(ok);
  }

  // Among several records of the same name only the first added goes. The record is read first
  // because its fields give the index keys to remove.
  bool removeByName(const std::string& nameKey) override {
    if (!beginWrite()) return false;
    Record record{};
    uint32_t n = firstOfName(write_, nameKey);
    bool ok = n != 0 && recordOf(write_, n, record);
    Number number = numberBytes(n);
    for (int k = 0; k < kKeyCount && ok; ++k) ok = removeKey(k, record, number);
    MDB_val key = valueOf(&n, sizeof n);
    ok = ok && mdb_del(write_, records_, &key, nullptr) == 0;
    return endWrite(ok);
  }

  // Transactions must end before their environment is closed. An unsynced batch is discarded here.
  // The null checks allow repeated calls and cover an openEnv that failed halfway.
  void close() override {
    if (write_ != nullptr) mdb_txn_abort(write_);
    write_ = nullptr;
    batch_ = false;
    if (reader_ != nullptr) mdb_txn_abort(reader_);
    reader_ = nullptr;
    if (env_ != nullptr) mdb_env_close(env_);
    env_ = nullptr;
  }

  uint64_t fileBytes() const override {
    struct stat info {};
    return stat(path_.c_str(), &info) == 0 ? static_cast<uint64_t>(info.st_size) : 0;
  }

 private:
  // A read transaction for one operation: the store's reader, renewed and reset again.
  struct ReadScope {
    explicit ReadScope(LmdbStore& store) : store(store) {
      if (store.reader_ == nullptr) {
        mdb_txn_begin(store.env_, nullptr, MDB_RDONLY, &store.reader_);
      } else {
        mdb_txn_renew(store.reader_);
      }
      txn = store.reader_;
    }
    ~ReadScope() {
      // The reset gives up the snapshot, so that writers can reuse old pages, but keeps the handle
      // for the next renewal.
      if (store.reader_ != nullptr) mdb_txn_reset(store.reader_);
    }
    LmdbStore& store;
    MDB_txn* txn = nullptr;
  };

  // With MDB_NOSUBDIR, LMDB itself names the lock file this way.
  std::string lockPath() const { return path_ + "-lock"; }

  bool openEnv() {
    if (mdb_env_create(&env_) != 0) return false;
    // Both limits are set before the environment is opened; the four named databases are the
    // records and three keys.
    if (mdb_env_set_maxdbs(env_, 1 + kKeyCount) != 0 || mdb_env_set_mapsize(env_, kMapBytes) != 0 ||
        mdb_env_open(env_, path_.c_str(), MDB_NOSUBDIR | MDB_NOSYNC, 0644) != 0) {
      return false;
    }
    MDB_txn* txn = nullptr;
    if (mdb_txn_begin(env_, nullptr, 0, &txn) != 0) return false;
    static const char* const kNames[kKeyCount] = {"name", "postcode", "matchcode"};
    // MDB_INTEGERKEY compares keys as native integers, so record numbers are passed here as a
    // plain uint32_t, not as numberBytes() gives them.
    bool ok = mdb_dbi_open(txn, "records", MDB_CREATE | MDB_INTEGERKEY, &records_) == 0;
    for (int k = 0; k < kKeyCount && ok; ++k) {
      ok = mdb_dbi_open(txn, kNames[k], MDB_CREATE | MDB_DUPSORT | MDB_DUPFIXED, &keys_[k]) == 0;
    }
    if (!ok) {
      mdb_txn_abort(txn);
      return false;
    }
    // The database handles become usable by later transactions only through this commit.
    if (mdb_txn_commit(txn) != 0) return false;
    // The next record number continues after the highest one stored.
    ReadScope read(*this);
    MDB_cursor* cursor = nullptr;
    if (mdb_cursor_open(read.txn, records_, &cursor) != 0) return false;
    MDB_val key{}, data{};
    // In an empty database MDB_LAST finds nothing and next_ keeps its value; with 40 as the
    // highest key it becomes 41.
    if (mdb_cursor_get(cursor, &key, &data, MDB_LAST) == 0 && key.mv_size == sizeof(uint32_t)) {
      uint32_t last = 0;
      std::memcpy(&last, key.mv_data, sizeof last);
      next_ = last + 1;
    }
    mdb_cursor_close(cursor);
    return true;
  }

  bool beginWrite() { return batch_ || mdb_txn_begin(env_, nullptr, 0, &write_) == 0; }
  // In a batch the result is just passed on and the transaction stays open for sync(). Otherwise a
  // failure aborts, so that record and index entries change together or not at all.
  bool endWrite(bool ok) {
    if (batch_) return ok;
    if (!ok) {
      mdb_txn_abort(write_);
      write_ = nullptr;
      return false;
    }
    return commit();
  }
  bool commit() {
    bool ok = mdb_txn_commit(write_) == 0;
    // LMDB frees the transaction even when the commit fails, so the pointer must not be used
    // again, not even by close().
    write_ = nullptr;
    return ok;
  }

  bool putKey(int k, const Record& record, const Number& number) {
    std::string text = keyText(record, kKeyFields[k].first, kKeyFields[k].second);
    MDB_val key = valueOf(text.data(), text.size());
    MDB_val data = valueOf(number.data(), number.size());
    // Under a key that exists already, this adds the number as one more duplicate and replaces
    // none.
    return mdb_put(write_, keys_[k], &key, &data, 0) == 0;
  }
  bool removeKey(int k, const Record& record, const Number& number) {
    std::string text = keyText(record, kKeyFields[k].first, kKeyFields[k].second);
    MDB_val key = valueOf(text.data(), text.size());
    MDB_val data = valueOf(number.data(), number.size());
    // Passing the number deletes just this record's entry; without it, all duplicates of the key
    // would go.
    return mdb_del(write_, keys_[k], &key, &data) == 0;
  }

  // The record number of the first record of the name, 0 when there is none.
  uint32_t firstOfName(MDB_txn* txn, const std::string& nameKey) {
    MDB_val key = valueOf(nameKey.data(), nameKey.size());
    MDB_val data{};
    // For a key with duplicates mdb_get returns the first, which is the lowest number.
    return mdb_get(txn, keys_[0], &key, &data) == 0 ? numberOf(data) : 0;
  }
  bool recordOf(MDB_txn* txn, uint32_t n, Record& out) {
    MDB_val key = valueOf(&n, sizeof n);
    MDB_val data{};
    if (mdb_get(txn, records_, &key, &data) != 0 || data.mv_size != out.size()) return false;
    // Copied out because LMDB's pointer holds only until the next write or the end of the
    // transaction.
    std::memcpy(out.data(), data.mv_data, out.size());
    return true;
  }
  // Up to limit records in name order from the cursor's first position, each added to seen.
  int64_t walk(MDB_txn* txn, MDB_val& key, MDB_val& data, MDB_cursor_op first, int64_t limit,
               Digest& seen) {
    MDB_cursor* cursor = nullptr;
    if (mdb_cursor_open(txn, keys_[0], &cursor) != 0) return 0;
    int64_t count = 0;
    Record record{};
    // MDB_NEXT passes through the duplicates of a name before the next name. The limit is tested
    // first, so the cursor never moves beyond it.
    for (MDB_cursor_op op = first; count < limit && mdb_cursor_get(cursor, &key, &data, op) == 0;
         op = MDB_NEXT) {
      if (!recordOf(txn, numberOf(data), record)) break;
      seen.add(record);
      ++count;
    }
    mdb_cursor_close(cursor);
    return count;
  }

  std::string path_;
  MDB_env* env_ = nullptr;
  MDB_dbi records_ = 0;
  MDB_dbi keys_[kKeyCount] = {};
  MDB_txn* write_ = nullptr;  // the running write transaction
  // Begun by the first read and kept until close(), between operations in the reset state.
  MDB_txn* reader_ = nullptr;
  bool batch_ = false;
  uint32_t next_ = 1;
};

}  // namespace

std::unique_ptr<AddressStore> makeLmdbStore() { return std::make_unique<LmdbStore>(); }

}  // namespace venra::bench
