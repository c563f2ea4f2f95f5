#!/usr/bin/env bash
# scripts/test runs every part even when one fails to build, or the packages
# installed beside the builds fail to install, and still ends non-zero; a package the
# archive lacks is named and the others are asked for all the same; it leaves
# scripts/run's build/ alone, and a build with no tests registered fails.
# Stand-ins for cmake, ctest, dpkg-query, apt-cache, apt-get and id record what the
# script asks of them; the sanitized build's configure fails, the archive has no
# Wine, and installing strace fails. The real tree is not touched: nothing is built
# or installed.
#     test_goes_on.sh CHECKOUT
set -euo pipefail
checkout="$1"
stubs="$(mktemp -d)"
trap 'rm -rf "$stubs"' EXIT
log="$stubs/calls"

cat >"$stubs/cmake" <<'STUB'
#!/bin/sh
echo "cmake $*" >>"$CALLS"
case "$*" in *build-asan*-S*|*-S*build-asan*) exit 1 ;; esac
exit 0
STUB
cat >"$stubs/ctest" <<'STUB'
#!/bin/sh
echo "ctest $*" >>"$CALLS"
STUB
# Every package counts as installed but Wine and strace, two of those installed
# beside the builds. The archive has strace, not Wine; installing strace fails.
cat >"$stubs/dpkg-query" <<'STUB'
#!/bin/sh
case "$*" in *" wine64" | *" strace") printf 'unknown ok not-installed' ;; *) printf 'install ok installed' ;; esac
STUB
cat >"$stubs/apt-cache" <<'STUB'
#!/bin/sh
shift
for package; do
    case "$package" in
    strace) printf 'strace:\n  Installed: (none)\n  Candidate: 6.1-0.1\n' ;;
    wine64) printf 'wine64:\n  Installed: (none)\n  Candidate: (none)\n' ;;
    esac
done
STUB
cat >"$stubs/apt-get" <<'STUB'
#!/bin/sh
echo "apt-get $*" >>"$CALLS"
echo "E: Unable to locate package" >&2
exit 100
STUB
cat >"$stubs/id" <<'STUB'
#!/bin/sh
echo 0
STUB
# Wine as the Windows tests find it, whatever this machine has.
printf '#!/bin/sh\nexit 0\n' >"$stubs/wine"
chmod +x "$stubs"/*

code=0
CALLS="$log" PATH="$stubs:$PATH" bash "$checkout/scripts/test" >"$stubs/out" 2>&1 </dev/null || code=$?
fail() { echo "FAIL: $*"; cat "$stubs/out"; echo "calls:"; cat "$log"; exit 1; }
[ "$code" -ne 0 ] || fail "scripts/test ended with 0 although a build failed"
grep -q "Linux with sanitizers (build)" "$stubs/out" || fail "the failed build is not named at the end"
grep -q "^apt-get install .* strace" "$log" || fail "the missing package was not asked for"
grep -q "^apt-get install .* wine64" "$log" && fail "the package the archive lacks was asked for"
grep -q "^Not in the Debian archive today, not installed: wine64$" "$stubs/out" ||
    fail "the package the archive lacks is not named"
grep -q "^Not installed: strace wine64$" "$stubs/out" || fail "the end does not name what is not installed"
grep -q "installing packages" "$stubs/out" || fail "the failed install is not named at the end"
grep -q "^cmake .*build-tests" "$log" || fail "the Linux build did not run beside the failed install"
grep -q "^ctest --test-dir .*/build-windows-tests" "$log" || fail "the Windows tests did not run after the failed build"
grep -q "^ctest --test-dir .*/build-asan" "$log" && fail "the tests of the build that failed ran"
grep -Eq "^cmake .*-B [^ ]*/build( |$)" "$log" && fail "it configured scripts/run's build/"
grep "^ctest " "$log" | grep -vq -- "--no-tests=error" && fail "a ctest run passes with no tests"
echo "PASS: a failed build, a failed install and a package the archive lacks are named, the parts after them run, and the exit code is $code"
