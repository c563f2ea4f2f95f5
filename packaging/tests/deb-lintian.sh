#!/bin/sh
# Builds the Debian package with CPack and holds it to Debian's policy checker: any
# error fails. The library dependencies must have been found by dpkg-shlibdeps.
set -eu
cpack=$1 build=$2 out=$3
fail() { echo "FAIL: $*" >&2; exit 1; }
rm -rf "$out"
mkdir -p "$out"
(cd "$build" && "$cpack" -G DEB -B "$out") >"$out/cpack.log" 2>&1 || { cat "$out/cpack.log"; fail "cpack failed"; }

set -- "$out"/*.deb
[ $# -eq 1 ] && [ -f "$1" ] || fail "expected one .deb in $out"
deb=$1
dpkg-deb --field "$deb" Package Version Architecture Section Depends Recommends
dpkg-deb --field "$deb" Depends | grep -q 'libqt6widgets6' || fail "no dependency on the Qt libraries"
dpkg-deb --field "$deb" Recommends | grep -qw 'qt6-wayland' || fail "does not recommend qt6-wayland (Wayland sessions)"

lintian --fail-on none --tag-display-limit 0 "$deb" >"$out/lintian.txt" 2>&1 ||
    { cat "$out/lintian.txt"; fail "lintian did not run"; }
cat "$out/lintian.txt"
! grep -q '^E:' "$out/lintian.txt" || fail "lintian reports errors"
