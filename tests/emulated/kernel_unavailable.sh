#!/usr/bin/env bash
# When the pinned kernel can be neither found installed, nor in the cache, nor fetched,
# run_in_guest.sh fails at once with a line that says what to install. Stand-ins for
# apt-get (the archive refuses) and dpkg-query (nothing installed); an empty cache.
#     kernel_unavailable.sh RUN_IN_GUEST
set -euo pipefail
script="$1"
scratch="$(mktemp -d)"
trap 'rm -rf "$scratch"' EXIT
mkdir "$scratch/stubs"
printf '#!/bin/sh\necho "E: Version was not found" >&2\nexit 100\n' >"$scratch/stubs/apt-get"
printf '#!/bin/sh\nexit 1\n' >"$scratch/stubs/dpkg-query"
chmod +x "$scratch/stubs"/*

package="$(sed -n 's/^KERNEL_PACKAGE=//p' "$script")"
version="$(sed -n 's/^KERNEL_VERSION=//p' "$script")"
code=0
PATH="$scratch/stubs:$PATH" timeout 60 "$script" --kernel-cache "$scratch/cache" --work "$scratch/work" \
    --filter 'None.*' --exit-helper /bin/true /bin/true >"$scratch/out" 2>&1 || code=$?
fail() { echo "FAIL: $*"; cat "$scratch/out"; exit 1; }
[ "$code" -ne 0 ] || fail "it went on without a kernel"
[ "$code" -ne 124 ] || fail "it did not end within 60 s"
grep -qF "apt-get install --no-install-recommends $package=$version" "$scratch/out" ||
    fail "no line saying what to install ($package=$version)"
[ ! -e "$scratch/work/initramfs.cpio" ] || fail "it built the guest without a kernel"
echo "PASS: exit $code with: $(grep -F "$package=$version" "$scratch/out" | head -n 1)"
