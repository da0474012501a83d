#!/usr/bin/env bash
# The exchange tests against every real peer, LibreOffice Calc included, which the default test
# run leaves out for its size: installs libreoffice-calc-nogui when missing, builds the tests
# and runs them.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh
if ! command -v soffice >/dev/null; then
  sudo=""
  [ "$(id -u)" -eq 0 ] || sudo="sudo"
  $sudo apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq --no-install-recommends \
    libreoffice-calc-nogui >/dev/null
fi
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build build -j "$(nproc)" --target exchange_core_tests
VENRA_PEER_LIBREOFFICE=1 build/exchange/exchange_core_tests --gtest_filter='*Peer*'
