#!/usr/bin/env bash
# Where the mount and PID namespaces debian13.sh works in cannot be made (in a chroot,
# in a container without the right), it skips with unshare's reason and touches
# nothing. A stand-in for unshare refuses as unshare does in a chroot.
#     without_namespaces.sh DEBIAN13_SH CHECKOUT
set -euo pipefail
script="$1" checkout="$2"
SKIPPED=77
[ "$(id -u)" -eq 0 ] || { echo "SKIPPED: debian13.sh looks for namespaces only when run as root"; exit "$SKIPPED"; }
scratch="$(mktemp -d)"
trap 'rm -rf "$scratch"' EXIT
mkdir "$scratch/stubs"
reason="unshare: cannot change root filesystem propagation: Invalid argument"
printf '#!/bin/sh\necho "%s" >&2\nexit 1\n' "$reason" >"$scratch/stubs/unshare"
chmod +x "$scratch/stubs/unshare"

code=0
env -u QUARZIK_DEBIAN13_INSIDE PATH="$scratch/stubs:$PATH" timeout 60 bash "$script" --source "$checkout" \
    --work "$scratch/work" --cache "$scratch/cache" --limit 60 \
    >"$scratch/out" 2>&1 || code=$?
fail() { echo "FAIL: $*"; cat "$scratch/out"; exit 1; }
[ "$code" -eq "$SKIPPED" ] || fail "exit $code, not $SKIPPED (skipped)"
grep -q "^SKIPPED: .*$reason" "$scratch/out" || fail "the skip does not give unshare's reason"
[ ! -e "$scratch/work" ] && [ ! -e "$scratch/cache" ] || fail "it made its work or cache directory before skipping"
echo "PASS: $(cat "$scratch/out")"
