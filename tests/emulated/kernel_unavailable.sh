#!/usr/bin/env bash
# When no cloud kernel can be found installed, nor in the cache, nor fetched,
# run_in_guest.sh fails at once with a line that says what to install and why the
# current one could not be had. Stand-ins for apt-cache (the archive's current kernel,
# or no kernel known), apt-get (the archive refuses) and dpkg-query (nothing
# installed); an empty cache.
#     kernel_unavailable.sh RUN_IN_GUEST
set -euo pipefail
script="$1"
scratch="$(mktemp -d)"
trap 'rm -rf "$scratch"' EXIT
mkdir "$scratch/stubs"
# The meta-package's dependency and its candidate, as apt-cache prints them.
cat >"$scratch/stubs/apt-cache" <<'STUB'
#!/bin/sh
[ -n "$KNOWN" ] || exit 100
case "$1" in
depends) printf 'linux-image-cloud-amd64\n  Depends: linux-image-9.9.9-1-cloud-amd64\n' ;;
policy) printf 'linux-image-9.9.9-1-cloud-amd64:\n  Installed: (none)\n  Candidate: 9.9.9-1\n' ;;
esac
STUB
printf '#!/bin/sh\necho "E: Version '"'9.9.9-1'"' was not found" >&2\nexit 100\n' >"$scratch/stubs/apt-get"
printf '#!/bin/sh\nexit 1\n' >"$scratch/stubs/dpkg-query"
chmod +x "$scratch/stubs"/*

install_line="apt-get install --no-install-recommends linux-image-cloud-amd64"
status=0
# case: the archive's current kernel | what apt knows | the reason the line must give
while IFS='|' read -r name known reason; do
    rm -rf "$scratch/cache" "$scratch/work"
    code=0
    KNOWN="$known" PATH="$scratch/stubs:$PATH" timeout 60 "$script" --kernel-cache "$scratch/cache" \
        --work "$scratch/work" --filter 'None.*' --exit-helper /bin/true /bin/true >"$scratch/out" 2>&1 || code=$?
    problem=""
    if [ "$code" -eq 0 ]; then problem="it went on without a kernel"
    elif [ "$code" -eq 124 ]; then problem="it did not end within 60 s"
    elif ! grep -F "$install_line" "$scratch/out" | grep -qF "$reason"; then
        problem="no line saying what to install ($install_line) and why ($reason)"
    elif [ -e "$scratch/work/initramfs.cpio" ]; then problem="it built the guest without a kernel"
    fi
    if [ -n "$problem" ]; then
        echo "FAIL ($name): $problem"
        cat "$scratch/out"
        status=1
    else
        echo "PASS ($name): exit $code with: $(grep -F "$install_line" "$scratch/out")"
    fi
done <<'CASES'
not fetched|yes|linux-image-9.9.9-1-cloud-amd64=9.9.9-1: E: Version '9.9.9-1' was not found
not known||apt knows no linux-image-cloud-amd64
CASES
exit "$status"
