#!/usr/bin/env bash
# Installs the Debian packages of scripts/packages.txt (or of the list file given) that are not
# installed yet. While another program holds the package manager's lock (a desktop's automatic
# updates, say) it waits for it, up to VENRA_APT_WAIT seconds (default 300), and says once that it
# waits and why; a failed update of the package lists is tried once more; on failure it names the
# packages still missing and the command that installs them, and exits 1.
set -uo pipefail
here=$(cd "$(dirname "$0")" && pwd)
wait_seconds=${VENRA_APT_WAIT:-300}
mapfile -t wanted < <(grep -v -e '^#' -e '^$' "${1:-$here/packages.txt}")

find_missing() {
  missing=()
  for p in "${wanted[@]}"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
  done
}
find_missing
[ ${#missing[@]} -eq 0 ] && exit 0

echo "Installing missing packages: ${missing[*]}"
sudo=""
if [ "$(id -u)" -ne 0 ]; then
  sudo="sudo"
  sudo -v || exit 1  # asks for the password here, not inside the waiting loop below
fi
log=$(mktemp)
trap 'rm -f "$log"' EXIT
deadline=$((SECONDS + wait_seconds))
told=""

lock_taken() { grep -qiE "could not get lock|waiting for cache lock|unable to acquire the dpkg" "$log"; }
# Says once why the set-up waits.
tell_waiting() {
  [ -n "$told" ] && return 0
  echo "Waiting for the package manager: another program is installing packages right now" \
       "(waiting up to ${wait_seconds} s) ..."
  told=1
}

# One apt-get run with apt's own lock timeout, watched so that the user learns once why it
# waits; a lock still taken when apt gives up (older apt does not wait for the list lock) is
# waited for here, until the deadline.
apt_get() {
  while :; do
    local left=$((deadline - SECONDS))
    [ "$left" -lt 1 ] && left=1
    : >"$log"
    DEBIAN_FRONTEND=noninteractive $sudo apt-get -o DPkg::Lock::Timeout="$left" "$@" >"$log" 2>&1 &
    local pid=$!
    while kill -0 "$pid" 2>/dev/null; do
      lock_taken && tell_waiting
      sleep 0.5
    done
    wait "$pid" && return 0
    lock_taken && [ "$SECONDS" -lt "$deadline" ] || return 1
    tell_waiting
    sleep 1
  done
}

ok=1
apt_get update -qq || apt_get update -qq || ok=""
[ -n "$ok" ] && apt_get install -y -qq --no-install-recommends "${missing[@]}" || ok=""
find_missing
if [ -z "$ok" ] || [ ${#missing[@]} -ne 0 ]; then
  cat "$log"
  if lock_taken; then
    echo "The package manager stayed busy for ${wait_seconds} s." >&2
  fi
  echo "Package installation failed. Still missing: ${missing[*]}" >&2
  echo "Install them with:  sudo apt-get install ${missing[*]}" >&2
  echo "and run this command again." >&2
  exit 1
fi
