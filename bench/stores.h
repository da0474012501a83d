#pragma once
// The two implementations of the benchmark's workload.

#include <memory>

#include "bench/address_store.h"

namespace venra::bench {

std::unique_ptr<AddressStore> makeEngineStore();
std::unique_ptr<AddressStore> makeSqliteStore();

}  // namespace venra::bench
