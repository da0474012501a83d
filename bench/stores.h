#pragma once
// The two implementations of the benchmark's workload.

#include <memory>

#include "bench/address_store.h"

namespace venra::bench {

std::unique_ptr<AddressStore> makeEngineStore();
// synchronousFull: every commit synced (synchronous=FULL) instead of synchronous=OFF.
std::unique_ptr<AddressStore> makeSqliteStore(bool synchronousFull = false);

}  // namespace venra::bench
