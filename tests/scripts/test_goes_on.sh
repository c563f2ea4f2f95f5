#!/usr/bin/env bash
# scripts/test runs every part even when one fails to build, and still ends non-zero;
# it leaves scripts/run's build/ alone, and a build with no tests registered fails.
# Stand-ins for cmake, ctest and dpkg-query record what the script asks of them; the
# sanitized build's configure fails. The real tree is not touched: nothing is built.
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
# Every package counts as installed, so nothing is installed.
cat >"$stubs/dpkg-query" <<'STUB'
#!/bin/sh
printf 'install ok installed'
STUB
chmod +x "$stubs"/*

code=0
CALLS="$log" PATH="$stubs:$PATH" bash "$checkout/scripts/test" >"$stubs/out" 2>&1 </dev/null || code=$?
fail() { echo "FAIL: $*"; cat "$stubs/out"; echo "calls:"; cat "$log"; exit 1; }
[ "$code" -ne 0 ] || fail "scripts/test ended with 0 although a build failed"
grep -q "Linux with sanitizers (build)" "$stubs/out" || fail "the failed build is not named at the end"
grep -q "^ctest --test-dir .*/build-windows-tests" "$log" || fail "the Windows tests did not run after the failed build"
grep -q "^ctest --test-dir .*/build-asan" "$log" && fail "the tests of the build that failed ran"
grep -Eq "^cmake .*-B [^ ]*/build( |$)" "$log" && fail "it configured scripts/run's build/"
grep "^ctest " "$log" | grep -vq -- "--no-tests=error" && fail "a ctest run passes with no tests"
echo "PASS: a failed build is named, the parts after it run, and the exit code is $code"
