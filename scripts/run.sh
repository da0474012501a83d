#!/usr/bin/env bash
# Builds the address book and starts it in its data folder, which survives rebuilds:
# $XDG_DATA_HOME/venra (normally ~/.local/share/venra). Database, settings and pictures live there.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build build -j "$(nproc)" --target venra
data="${XDG_DATA_HOME:-$HOME/.local/share}/venra"
mkdir -p "$data"
cd "$data"
echo "Starting the address book in $data"
exec "$OLDPWD/build/app/venra" "$@"
