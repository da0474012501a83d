#!/usr/bin/env bash
# scripts/install-deps.sh against a package manager whose lock another process holds, whose list
# update fails once, and whose install fails: fake apt-get, dpkg-query and sudo on PATH, and a
# copy of the script with a package list of its own.
set -u
work=$(mktemp -d)
trap 'kill $(jobs -p) 2>/dev/null; rm -rf "$work"' EXIT
mkdir -p "$work/scripts" "$work/bin"
cp "$(dirname "$0")/../install-deps.sh" "$work/scripts/"
printf '# two packages\npkg-a\n\npkg-b\n' >"$work/scripts/packages.txt"
export FAKE_STATE="$work/installed" FAKE_LOCK="$work/lock" FAKE_CALLS="$work/calls"
export FAKE_FAIL_UPDATE="$work/fail-update"
export PATH="$work/bin:$PATH"

cat >"$work/bin/dpkg-query" <<'FAKE'
#!/usr/bin/env bash
grep -qx -- "${@: -1}" "$FAKE_STATE" 2>/dev/null && printf 'install ok installed'
exit 0
FAKE
cat >"$work/bin/apt-get" <<'FAKE'
#!/usr/bin/env bash
echo "$*" >>"$FAKE_CALLS"
exec 9>>"$FAKE_LOCK"
if ! flock -n 9; then
  echo "E: Could not get lock /var/lib/dpkg/lock-frontend. It is held by process 4711 (apt-get)" >&2
  exit 100
fi
for a in "$@"; do
  if [ "$a" = update ]; then
    if [ -f "$FAKE_FAIL_UPDATE" ]; then rm -f "$FAKE_FAIL_UPDATE"; echo "E: update failed" >&2; exit 100; fi
    exit 0
  fi
done
[ -n "${FAKE_FAIL_INSTALL:-}" ] && { echo "E: Unable to locate package pkg-b" >&2; exit 100; }
for a in "$@"; do case "$a" in pkg-*) echo "$a" >>"$FAKE_STATE" ;; esac; done
FAKE
printf '#!/usr/bin/env bash\n[ "$1" = -v ] && exit 0\nexec "$@"\n' >"$work/bin/sudo"
chmod +x "$work/bin/"*

failures=0
check() {  # description, then a command that must succeed
  local what=$1
  shift
  if "$@"; then echo "ok: $what"; else echo "FAILED: $what"; failures=$((failures + 1)); fi
}
run() { out=$("$work/scripts/install-deps.sh" 2>&1); code=$?; }
fresh() { : >"$FAKE_STATE"; : >"$FAKE_CALLS"; }

# Another process holds the lock for three seconds: the script waits, says so once, installs.
fresh
flock "$FAKE_LOCK" sleep 3 &
sleep 0.5
VENRA_APT_WAIT=30 run
check "waits for the lock and then installs" test "$code" -eq 0
check "says once that it waits" test "$(grep -c 'Waiting for the package manager' <<<"$out")" -eq 1
check "both packages are there" test "$(sort "$FAKE_STATE" | tr '\n' ' ')" = "pkg-a pkg-b "
wait

# Nothing missing: apt-get is not called at all.
: >"$FAKE_CALLS"
run
check "nothing missing, nothing run" test "$code" -eq 0 -a ! -s "$FAKE_CALLS"

# A failed update of the package lists is tried once more.
fresh
touch "$FAKE_FAIL_UPDATE"
run
check "a failed update is tried again" test "$code" -eq 0 -a "$(grep -c update "$FAKE_CALLS")" -eq 2

# A failed install names what is missing and how to install it.
fresh
FAKE_FAIL_INSTALL=1 run
check "a failed install exits 1" test "$code" -eq 1
check "names the missing packages" grep -q "Still missing: pkg-a pkg-b" <<<"$out"
check "names the command" grep -q "sudo apt-get install pkg-a pkg-b" <<<"$out"

# The lock stays taken past the wait: the script gives up and says why.
fresh
flock "$FAKE_LOCK" sleep 8 &
sleep 0.5
VENRA_APT_WAIT=2 run
check "gives up after the wait" test "$code" -eq 1
check "says the package manager stayed busy" grep -q "stayed busy" <<<"$out"
check "nothing installed meanwhile" test ! -s "$FAKE_STATE"

exit $((failures > 0))
