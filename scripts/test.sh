#!/usr/bin/env bash
# Builds everything and runs every test: first the parts without Qt under AddressSanitizer and
# UndefinedBehaviorSanitizer together with a short run of every fuzz target (build-san/), then
# the whole program with all its tests (build/).
set -uo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh || exit 1
jobs=${VENRA_JOBS:-$(nproc)}
export ASAN_OPTIONS=${ASAN_OPTIONS:-abort_on_error=1:detect_leaks=1}
export UBSAN_OPTIONS=${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}

cmake -S . -B build-san -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ \
  -DVENRA_QT=OFF -DVENRA_SANITIZE=ON -DVENRA_FUZZ=ON -DVENRA_BENCH=OFF >/dev/null || exit 1
cmake --build build-san -j "$jobs" || exit 1
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null || exit 1
cmake --build build -j "$jobs" || exit 1

status=0
echo "== tests under the sanitizers, and the fuzz targets (build-san) =="
(cd build-san && ctest --output-on-failure -j "$jobs") || status=1
echo "== all tests (build) =="
(cd build && ctest --output-on-failure -j "$jobs") || status=1
exit $status
