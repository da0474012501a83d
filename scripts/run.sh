#!/usr/bin/env bash
# Builds the address book and starts it in its data folder, which survives rebuilds:
# $XDG_DATA_HOME/venra (normally ~/.local/share/venra), made by the program itself at the first
# start (venra --data-folder, as the menu entry starts it). Database, settings and pictures live there.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build build -j "$(nproc)" --target venra
echo "Starting the address book in its data folder (\$XDG_DATA_HOME/venra, normally ~/.local/share/venra)"
exec build/app/venra --data-folder "$@"
