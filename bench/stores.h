#pragma once
// The implementations of the benchmark's workload: ours and its peers.

#include <memory>

#include "bench/address_store.h"

namespace venra::bench {

std::unique_ptr<AddressStore> makeEngineStore();
enum class SqliteMode {
  Default,       // rollback journal, 2 MB page cache, synchronous=OFF
  Full,          // the same with every commit synced (synchronous=FULL)
  WalExclusive,  // one process at its best: WAL, locking_mode=EXCLUSIVE, synchronous=OFF,
                 // 64 MiB page cache, 4096-byte pages
};
std::unique_ptr<AddressStore> makeSqliteStore(SqliteMode mode = SqliteMode::Default);
// LMDB: one database of the records by record number, one sorted-duplicates database per key,
// MDB_NOSYNC, one write transaction per change (or per run of adds).
std::unique_ptr<AddressStore> makeLmdbStore();

}  // namespace venra::bench
