// The workload on SQLite: the record as a blob, and the three key texts as indexed columns
// (duplicates allowed), in one of the configurations of SqliteMode.
#include <sqlite3.h>
#include <sys/stat.h>

#include <cstring>
#include <memory>

#include "bench/address_store.h"
#include "bench/stores.h"

namespace venra::bench {
namespace {

struct StatementCloser {
  void operator()(sqlite3_stmt* statement) const { sqlite3_finalize(statement); }
};
using Statement = std::unique_ptr<sqlite3_stmt, StatementCloser>;

// Owns one connection and the statements compiled on it; create() or reopen() must succeed before
// records are read or written. k0, k1 and k2 repeat the name key, postal code and matchcode held
// inside the rec blob, so a change to one must be made in both places.
class SqliteStore final : public AddressStore {
 public:
  explicit SqliteStore(SqliteMode mode) : mode_(mode) {}
  ~SqliteStore() override { close(); }
  const char* name() const override {
    return mode_ == SqliteMode::WalExclusive ? "SQLite WAL" : "SQLite";
  }

  bool create(const std::string& baseName) override {
    path_ = baseName + ".sqlite";
    std::remove(path_.c_str());
    // A log left by an earlier run must not lie beside the new, empty database.
    std::remove(walPath().c_str());
    if (sqlite3_open(path_.c_str(), &db_) != SQLITE_OK) return false;
    // The page size must be set before the first table makes the file.
    if (mode_ == SqliteMode::WalExclusive && !exec("PRAGMA page_size=4096")) return false;
    // The table must exist before prepareAll() compiles statements against it. The page size is
    // set ahead of configure() because it cannot change once the database is in WAL mode.
    return configure() && exec("CREATE TABLE adr(rec BLOB, k0 BLOB, k1 BLOB, k2 BLOB)") &&
           exec("CREATE INDEX adr0 ON adr(k0)") && exec("CREATE INDEX adr1 ON adr(k1)") &&
           exec("CREATE INDEX adr2 ON adr(k2)") && prepareAll();
  }

  bool reopen() override {
    close();
    // The synchronous, cache and locking settings belong to a connection, so they are applied
    // again, and the statements are compiled anew. The page size is kept in the file.
    return sqlite3_open(path_.c_str(), &db_) == SQLITE_OK && configure() && prepareAll();
  }

 private:
  std::string walPath() const { return path_ + "-wal"; }
  bool configure() {
    switch (mode_) {
      case SqliteMode::Default:
        return exec("PRAGMA synchronous=OFF");
      case SqliteMode::Full:
        return exec("PRAGMA synchronous=FULL");
      // Exclusive locking comes before WAL so that SQLite keeps the log's index in its own memory,
      // not in a shared file. A negative cache_size counts KiB: 65536 KiB are 64 MiB.
      case SqliteMode::WalExclusive:
        // One process at its best: the write-ahead log, no file locking per transaction, no
        // syncs, and a 64 MiB page cache.
        return exec("PRAGMA locking_mode=EXCLUSIVE") && exec("PRAGMA journal_mode=WAL") &&
               exec("PRAGMA synchronous=OFF") && exec("PRAGMA cache_size=-65536");
    }
    return false;
  }
  bool prepareAll() {
    // Names can repeat, so the DELETE picks a single rowid with LIMIT 1 instead of removing every
    // record of that name.
    return prepare(insert_, "INSERT INTO adr(rec, k0, k1, k2) VALUES(?1, ?2, ?3, ?4)") &&
           prepare(readName_, "SELECT rowid, rec FROM adr WHERE k0 = ?1 LIMIT 1") &&
           prepare(scan_, "SELECT rec FROM adr WHERE k0 >= ?1 ORDER BY k0 LIMIT ?2") &&
           prepare(walk_, "SELECT rec FROM adr ORDER BY k0") &&
           prepare(update_, "UPDATE adr SET rec = ?1, k2 = ?2 WHERE rowid = ?3") &&
           prepare(remove_,
                   "DELETE FROM adr WHERE rowid = (SELECT rowid FROM adr WHERE k0 = ?1 LIMIT 1)");
  }

 public:
  bool add(const Record& record) override {
    sqlite3_stmt* s = insert_.get();
    // SQLITE_STATIC makes no copy, so record must stay in place until the step is done. The key
    // texts are temporaries, which is why bindText() has SQLite copy them.
    sqlite3_bind_blob(s, 1, record.data(), kRecordSize, SQLITE_STATIC);
    bindText(s, 2, keyText(record, kNameKeyOffset, kNameKeyLength));
    bindText(s, 3, keyText(record, kPostalCodeOffset, kPostalCodeLength));
    bindText(s, 4, keyText(record, kMatchcodeOffset, kMatchcodeLength));
    return stepDone(s);
  }

  bool beginBatch() override { return inBatch_ = exec("BEGIN"); }
  bool sync() override {
    if (!inBatch_) return true;  // autocommit: each statement is committed already
    // Cleared before the COMMIT, so that another sync() without a new beginBatch() sends none
    // outside a transaction.
    inBatch_ = false;
    return exec("COMMIT");
  }

  bool readByName(const std::string& nameKey, Record& out) override {
    return findByName(nameKey, out) != 0;
  }

  int scanFrom(const std::string& prefix, int steps, Digest& seen) override {
    sqlite3_stmt* s = scan_.get();
    bindText(s, 1, prefix);
    // The first match and steps more: steps = 10 reads up to 11 records, which may run past the
    // names starting with prefix.
    sqlite3_bind_int(s, 2, steps + 1);
    return static_cast<int>(readAllRows(s, seen));
  }

  // The digest depends on the order of the records, so the ORDER BY in walk_ affects the result.
  int64_t walkAll(Digest& seen) override { return readAllRows(walk_.get(), seen); }

  bool rewriteMatchcode(const std::string& nameKey, const std::string& matchcode) override {
    Record record;
    // The rowid ties the update to the very record that was read, even if others share its name.
    sqlite3_int64 rowid = findByName(nameKey, record);
    if (rowid == 0) return false;
    setText(record, kMatchcodeOffset, kTextField, matchcode);
    sqlite3_stmt* s = update_.get();
    sqlite3_bind_blob(s, 1, record.data(), kRecordSize, SQLITE_STATIC);
    bindText(s, 2, matchcode);
    sqlite3_bind_int64(s, 3, rowid);
    return stepDone(s);
  }

  bool removeByName(const std::string& nameKey) override {
    sqlite3_stmt* s = remove_.get();
    bindText(s, 1, nameKey);
    // A DELETE that finds nothing also ends with SQLITE_DONE; only the change count tells the two
    // apart.
    return stepDone(s) && sqlite3_changes(db_) == 1;
  }

  void close() override {
    // Statements go first, since sqlite3_close refuses with SQLITE_BUSY while any remain. Setting
    // db_ to null lets the destructor call close() again.
    for (Statement* s : {&insert_, &readName_, &scan_, &walk_, &update_, &remove_}) s->reset();
    if (db_ != nullptr) sqlite3_close(db_);
    db_ = nullptr;
  }

  uint64_t fileBytes() const override {
    uint64_t total = 0;
    // In WAL mode, pages may still sit in the log. A file that does not exist adds nothing.
    for (const std::string& file : {path_, walPath()}) {
      struct stat info {};
      if (stat(file.c_str(), &info) == 0) total += static_cast<uint64_t>(info.st_size);
    }
    return total;
  }

 private:
  bool exec(const char* sql) {
    return sqlite3_exec(db_, sql, nullptr, nullptr, nullptr) == SQLITE_OK;
  }
  bool prepare(Statement& statement, const char* sql) {
    sqlite3_stmt* s = nullptr;
    if (sqlite3_prepare_v2(db_, sql, -1, &s, nullptr) != SQLITE_OK) return false;
    statement.reset(s);
    return true;
  }
  static void bindText(sqlite3_stmt* s, int column, const std::string& text) {
    // Bound as a blob because the bytes are Windows-1252, not UTF-8, and blobs compare byte by
    // byte.
    sqlite3_bind_blob(s, column, text.data(), static_cast<int>(text.size()), SQLITE_TRANSIENT);
  }
  static bool stepDone(sqlite3_stmt* s) {
    bool done = sqlite3_step(s) == SQLITE_DONE;
    // Needed after a failure too: a stepped statement takes no new bindings until it is reset.
    sqlite3_reset(s);
    return done;
  }
  // Steps through every row, copying out each record as a caller would; gives the row count.
  static int64_t readAllRows(sqlite3_stmt* s, Digest& seen) {
    int64_t count = 0;
    Record record{};
    while (sqlite3_step(s) == SQLITE_ROW) {
      copyRecord(s, 0, record);
      seen.add(record);
      ++count;
    }
    sqlite3_reset(s);
    return count;
  }
  static void copyRecord(sqlite3_stmt* s, int column, Record& out) {
    // SQLite's pointer lasts only until the next step or reset, so callers copy before either. A
    // blob of another size leaves out unchanged.
    const void* blob = sqlite3_column_blob(s, column);
    if (blob != nullptr && sqlite3_column_bytes(s, column) == kRecordSize)
      std::memcpy(out.data(), blob, kRecordSize);
  }
  // The rowid of the first record of the name (0 when none), its record in out.
  sqlite3_int64 findByName(const std::string& nameKey, Record& out) {
    sqlite3_stmt* s = readName_.get();
    bindText(s, 1, nameKey);
    // 0 can mean no match because SQLite numbers this table's rows from 1.
    sqlite3_int64 rowid = 0;
    if (sqlite3_step(s) == SQLITE_ROW) {
      rowid = sqlite3_column_int64(s, 0);
      copyRecord(s, 1, out);
    }
    sqlite3_reset(s);
    return rowid;
  }

  sqlite3* db_ = nullptr;
  SqliteMode mode_;
  std::string path_;
  bool inBatch_ = false;
  Statement insert_, readName_, scan_, walk_, update_, remove_;
};

}  // namespace

std::unique_ptr<AddressStore> makeSqliteStore(SqliteMode mode) {
  return std::make_unique<SqliteStore>(mode);
}

}  // namespace venra::bench
