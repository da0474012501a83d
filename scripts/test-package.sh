#!/usr/bin/env bash
# Builds the Debian package and tries it as a new user's machine would, outside the build tree:
# lintian on the package; then in a freshly bootstrapped Debian 12 (minbase, cached in
# /var/tmp/venra-package-bookworm) `apt-get install ./venra_….deb` must pull in no build tool,
# the program starts from its menu entry's Exec line under Xvfb and shows its form, in the
# data folder it makes, `venra-check --help` and `man -w venra-check` work, and
# `apt-get purge venra` leaves no file of the package behind. Takes minutes; as root.
# VENRA_PACKAGE_DEB=path tries a package built before instead of building one.
set -uo pipefail
[ "$(id -u)" = 0 ] || { echo "run as root (chroot and mounts)"; exit 2; }
here=$(cd "$(dirname "$0")/.." && pwd)
"$here/scripts/install-deps.sh" || exit 1
"$here/scripts/install-deps.sh" "$here/scripts/packages-package.txt" || exit 1

work=$(mktemp -d /var/tmp/venra-package.XXXXXX)
root="$work/root"
cleanup() {
  for m in dev/pts dev proc sys; do umount -l "$root/$m" 2>/dev/null; done
  rm -rf --one-file-system "$work"
}
trap cleanup EXIT
fail() { echo "FAILED: $*"; exit 1; }

if [ -n "${VENRA_PACKAGE_DEB:-}" ]; then
  deb=$VENRA_PACKAGE_DEB  # a package built before, tried again
else
  echo "== building the package from a clean copy of HEAD"
  git clone -q "$here" "$work/src" || fail "clone"
  (cd "$work/src" && DEB_BUILD_OPTIONS="parallel=$(nproc)" dpkg-buildpackage -b -us -uc \
     >"$work/build.log" 2>&1) || { tail -40 "$work/build.log"; fail "dpkg-buildpackage"; }
  deb=$(ls "$work"/venra_*_amd64.deb) || fail "no package was built"
fi
echo "built $(basename "$deb")"
echo "== lintian"
lintian --fail-on error "$deb" || fail "lintian reports errors"

echo "== a fresh Debian 12"
base=/var/tmp/venra-package-bookworm
if [ ! -x "$base/bin/bash" ]; then
  debootstrap --variant=minbase bookworm "$base" >"$work/debootstrap.log" 2>&1 ||
    { rm -rf "$base"; fail "debootstrap (see the log above)"; }
fi
mkdir -p "$root"
cp -a "$base/." "$root/"
cp /etc/apt/sources.list.d/*.sources "$root/etc/apt/sources.list.d/" 2>/dev/null
cp /etc/apt/sources.list "$root/etc/apt/" 2>/dev/null
cp /etc/resolv.conf "$root/etc/resolv.conf" 2>/dev/null
for m in proc sys dev dev/pts; do mount --bind "/$m" "$root/$m"; done
cp "$deb" "$root/tmp/"
in_root() { chroot "$root" /usr/bin/env -i HOME=/root PATH=/usr/sbin:/usr/bin:/sbin:/bin \
              DEBIAN_FRONTEND=noninteractive LANG=C.UTF-8 /bin/bash -c "$1"; }

in_root "apt-get update -qq && apt-get install -y -qq ./tmp/$(basename "$deb")" \
  >"$work/install.log" 2>&1 || { tail -30 "$work/install.log"; fail "apt-get install of the package"; }
for tool in cmake g++ gcc ninja-build qt6-base-dev libgtest-dev clang; do
  in_root "dpkg-query -W -f='\${Status}' $tool 2>/dev/null | grep -q 'install ok installed'" &&
    fail "installing the package pulled in the build tool $tool"
done
echo "installed with $(in_root "dpkg-query -W -f='\${binary:Package}\n' | wc -l") packages in all"

echo "== the program from its menu entry, under Xvfb"
in_root "apt-get install -y -qq xvfb xauth xdotool man-db >/dev/null" || fail "test tools"
exec_line=$(in_root "sed -n 's/^Exec=//p' /usr/share/applications/de.venra.Venra.desktop")
[ -n "$exec_line" ] || fail "no Exec line in the menu entry"
windows=$(in_root "useradd -m anna >/dev/null 2>&1; su anna -c '
  cd / && xvfb-run -a sh -c \"$exec_line & sleep 6; xdotool key Return; sleep 3;
  xdotool search --onlyvisible --name . getwindowname %@; kill %1\"'" 2>/dev/null)
echo "windows shown: $(tr '\n' ';' <<<"$windows")"
grep -q "Adress" <<<"$windows" || fail "the form did not show"
in_root "test -f /home/anna/.local/share/venra/adrdaten.dt" || fail "no database in the data folder"

echo "== tools and manual pages"
in_root "venra-check --help" >/dev/null || fail "venra-check --help"
in_root "venra-sync --help" >/dev/null || fail "venra-sync --help"
in_root "man -w venra-check && man -w venra && man -w venra-sync && man -w venrainst" >/dev/null ||
  fail "a manual page is missing"

echo "== purge"
files=$(in_root "dpkg -L venra" | while read -r f; do in_root "test -f '$f' || test -L '$f'" && echo "$f"; done)
in_root "apt-get purge -y -qq venra" >/dev/null || fail "apt-get purge"
left=$(for f in $files; do in_root "test -e '$f'" && echo "$f"; done)
[ -z "$left" ] || fail "purge left files behind: $left"
echo "PASSED: package $(basename "$deb")"
