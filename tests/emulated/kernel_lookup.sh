#!/usr/bin/env bash
# How run_in_guest.sh finds the emulated machine's kernel when apt's package lists
# are missing or stale: it reads them again once and boots the kernel they now name;
# when none can be had even then, it fails at once with a line that says what to
# install and why the current one could not be had. Stand-ins for apt-cache (the
# kernel the lists name, before and after they are read again), apt-get (update, and
# download, of only the packages the archive still has, in either of its layouts),
# dpkg-query (nothing installed) and the emulator (which records the kernel it was
# given); an empty cache.
#     kernel_lookup.sh RUN_IN_GUEST
set -euo pipefail
script="$1"
scratch="$(mktemp -d)"
trap 'rm -rf "$scratch"' EXIT
mkdir "$scratch/stubs"
# make_deb NAME VERSION DEPENDS [FILE]: a stand-in package at $scratch/NAME.deb, holding
# FILE (with the text "kernel VERSION") when given.
make_deb() {
    local name="$1" version="$2" depends="$3" file="${4:-}" dir="$scratch/deb-$1"
    mkdir -p "$dir/DEBIAN"
    {
        printf 'Package: %s\nVersion: %s\nArchitecture: amd64\n' "$name" "$version"
        [ -z "$depends" ] || printf 'Depends: %s\n' "$depends"
        printf 'Maintainer: nobody <nobody@example.org>\nDescription: a stand-in\n'
    } >"$dir/DEBIAN/control"
    if [ -n "$file" ]; then
        mkdir -p "$dir/$(dirname "$file")"
        echo "kernel $version" >"$dir/$file"
    fi
    dpkg-deb --root-owner-group -b "$dir" "$scratch/$name.deb" >/dev/null
}
# The versions the archive still has. Up to Debian 13 the image package holds the
# kernel; since, it depends on linux-binary-ABI, which holds it under
# /usr/lib/modules. (SPLIT_GONE's binary package has left the archive.)
FETCHABLE=9.9.9-2 SPLIT=10.0.0-1 SPLIT_GONE=10.0.0-2
make_deb "linux-image-$FETCHABLE-cloud-amd64" "$FETCHABLE" "" "boot/vmlinuz-$FETCHABLE-cloud-amd64"
make_deb "linux-image-$SPLIT-cloud-amd64" "$SPLIT" "linux-binary-$SPLIT-cloud-amd64 (= $SPLIT), initramfs-tools | linux-initramfs-tool"
make_deb "linux-binary-$SPLIT-cloud-amd64" "$SPLIT" "" "usr/lib/modules/$SPLIT-cloud-amd64/vmlinuz"
make_deb "linux-image-$SPLIT_GONE-cloud-amd64" "$SPLIT_GONE" "linux-binary-$SPLIT_GONE-cloud-amd64 (= $SPLIT_GONE)"

# The version the lists name: BEFORE until apt-get update ran, AFTER since; empty
# when they name none.
cat >"$scratch/stubs/apt-cache" <<'STUB'
#!/bin/sh
if [ -e "$SCRATCH/updated" ]; then version=$AFTER; else version=$BEFORE; fi
[ -n "$version" ] || { echo "E: No packages found" >&2; exit 100; }
case "$1" in
depends) printf 'linux-image-cloud-amd64\n  Depends: linux-image-%s-cloud-amd64\n' "$version" ;;
policy) printf 'linux-image-%s-cloud-amd64:\n  Installed: (none)\n  Candidate: %s\n' "$version" "$version" ;;
esac
STUB
cat >"$scratch/stubs/apt-get" <<'STUB'
#!/bin/sh
echo "$1" >>"$SCRATCH/apt-get.calls"
if [ -e "$SCRATCH/updated" ]; then version=$AFTER; else version=$BEFORE; fi
case "$1" in
update)
    [ -z "$REFUSED" ] || { echo "$REFUSED" >&2; exit 100; }
    touch "$SCRATCH/updated" ;;
download)
    # Only the packages made above are in the archive; the package is the last word.
    for package; do :; done
    deb="${package}_${version}_amd64.deb"
    [ -f "$SCRATCH/$package.deb" ] || {
        echo "E: Failed to fetch http://deb.debian.org/debian/pool/main/l/linux-signed-amd64/$deb  404  Not Found" >&2
        exit 100
    }
    cp "$SCRATCH/$package.deb" "$deb" ;;
esac
STUB
printf '#!/bin/sh\nexit 1\n' >"$scratch/stubs/dpkg-query"
cat >"$scratch/stubs/qemu-system-x86_64" <<'STUB'
#!/bin/sh
while [ $# -gt 0 ]; do
    [ "$1" != -kernel ] || cat "$2" >"$SCRATCH/booted"
    shift
done
exit 3
STUB
chmod +x "$scratch/stubs"/*

install_line="apt-get install --no-install-recommends linux-image-cloud-amd64"
status=0
# case | lists before | lists after update | update's refusal | what it must do: boot
# that kernel (the image's text), or say that reason on the line of what to install
while IFS='|' read -r name before after refused expected; do
    rm -rf "$scratch/cache" "$scratch/work" "$scratch/updated" "$scratch/booted" "$scratch/apt-get.calls"
    : >"$scratch/apt-get.calls"
    code=0
    SCRATCH="$scratch" BEFORE="$before" AFTER="$after" REFUSED="$refused" \
        PATH="$scratch/stubs:$PATH" timeout 60 "$script" --kernel-cache "$scratch/cache" \
        --work "$scratch/work" --filter 'None.*' --exit-helper /bin/true /bin/true >"$scratch/out" 2>&1 || code=$?
    updates="$(grep -cx update "$scratch/apt-get.calls" || true)"
    problem=""
    if [ "$code" -eq 124 ]; then problem="it did not end within 60 s"
    elif [ "$updates" -ne 1 ]; then problem="apt-get update ran $updates times, not once"
    elif [ "${expected%% *}" = boot ]; then
        if [ "$(cat "$scratch/booted" 2>/dev/null)" != "${expected#boot }" ]; then
            problem="the emulator was not given the image of ${expected#boot }"
        fi
    elif [ "$code" -eq 0 ]; then problem="it went on without a kernel"
    elif ! grep -F "$install_line" "$scratch/out" | grep -qF "${expected#say }"; then
        problem="no line saying what to install ($install_line) and why (${expected#say })"
    elif [ -e "$scratch/work/initramfs.cpio" ]; then problem="it built the guest without a kernel"
    fi
    if [ -n "$problem" ]; then
        echo "FAIL ($name): $problem"
        cat "$scratch/out"
        status=1
    else
        said="$(grep -m 1 '^FAILED' "$scratch/out" || grep -m 1 'read again' "$scratch/out" || true)"
        echo "PASS ($name): apt-get $(paste -sd' ' "$scratch/apt-get.calls"); $said"
    fi
done <<'CASES'
stale lists|9.9.9-1|9.9.9-2||boot kernel 9.9.9-2
no lists||9.9.9-2||boot kernel 9.9.9-2
kernel in linux-binary||10.0.0-1||boot kernel 10.0.0-1
linux-binary left the archive||10.0.0-2||say linux-image-10.0.0-2-cloud-amd64=10.0.0-2: linux-binary-10.0.0-2-cloud-amd64, which holds its kernel: E: Failed to fetch http://deb.debian.org/debian/pool/main/l/linux-signed-amd64/linux-binary-10.0.0-2-cloud-amd64_10.0.0-2_amd64.deb  404  Not Found
left the archive|9.9.9-1|9.9.9-1||say linux-image-9.9.9-1-cloud-amd64=9.9.9-1: E: Failed to fetch http://deb.debian.org/debian/pool/main/l/linux-signed-amd64/linux-image-9.9.9-1-cloud-amd64_9.9.9-1_amd64.deb  404  Not Found
not known||||say apt knows no linux-image-cloud-amd64
update refused|||E: Could not open lock file /var/lib/apt/lists/lock - open (13: Permission denied)|say apt knows no linux-image-cloud-amd64; apt-get update: E: Could not open lock file /var/lib/apt/lists/lock - open (13: Permission denied)
CASES
exit "$status"
