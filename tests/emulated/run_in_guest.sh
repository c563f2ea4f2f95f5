#!/usr/bin/env bash
# Runs gtest programs inside a small Linux machine emulated by QEMU's TCG, which,
# unlike some hypervisors, enforces the processor's time-stamp-disable bit: there
# prctl(PR_SET_TSC, PR_TSC_SIGSEGV) really makes the counter read fault.
#
#   run_in_guest.sh [--kernel-cache DIR] [--kernel-args ARGS] --work DIR \
#                   --filter GTEST_FILTER --exit-helper GUEST_EXIT PROGRAM...
#
# The kernel is Debian's cloud kernel of this machine's release, as its archive has it
# today, fetched once into the kernel cache (by default quarzik/ in the user's cache
# folder, $XDG_CACHE_HOME or ~/.cache), or one installed on this machine. The
# initramfs is built afresh in the work directory on every run: busybox, the
# programs, the libraries they load, Qt's offscreen platform, fonts and the C.UTF-8
# locale. Passes when every program ran at least one test and all passed; a skipped
# test, a missing emulator, a guest that does not report or takes too long all fail.
set -euo pipefail

here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
# The memory the guest gets: the initramfs (about 80 MB) is unpacked into it.
GUEST_MEMORY_MB=1024
# Generous: the emulator shares a busy machine; booting takes seconds.
GUEST_TIMEOUT_SECONDS=300
# isa-debug-exit ends QEMU with (value << 1) | 1; the guest writes 0 when all passed.
GUEST_PASSED=1
# The emulated machine's kernel: what Debian's cloud kernel meta-package depends on
# (see kernel_image below). Small, and it boots quickly without a device to probe.
KERNEL_META_PACKAGE=linux-image-cloud-amd64
KERNEL_PACKAGES='linux-image-*-cloud-amd64'
# How long reading apt's package lists again may take.
LISTS_TIMEOUT_SECONDS=120

fail() {
    echo "FAILED: $*" >&2
    exit 1
}

kernel_cache="${XDG_CACHE_HOME:-$HOME/.cache}/quarzik" work="" filter="" exit_helper="" kernel_args=""
while [ $# -gt 0 ]; do
    case "$1" in
    --kernel-cache) kernel_cache="$2"; shift 2 ;;
    --kernel-args) kernel_args="$2"; shift 2 ;;
    --work) work="$2"; shift 2 ;;
    --filter) filter="$2"; shift 2 ;;
    --exit-helper) exit_helper="$2"; shift 2 ;;
    *) break ;;
    esac
done
programs=("$@")
[ -n "$work" ] && [ -n "$filter" ] && [ -n "$exit_helper" ] && [ ${#programs[@]} -gt 0 ] ||
    fail "usage: $0 [--kernel-cache DIR] [--kernel-args ARGS] --work DIR --filter GTEST_FILTER --exit-helper GUEST_EXIT PROGRAM..."
command -v qemu-system-x86_64 >/dev/null || fail "qemu-system-x86_64 is missing (Debian package qemu-system-x86)"
command -v cpio >/dev/null || fail "cpio is missing (Debian package cpio)"
[ -x /bin/busybox ] || fail "/bin/busybox is missing (Debian package busybox-static)"

now_ms() { echo $(( $(date +%s%N) / 1000000 )); }
seconds_since() { awk -v ms=$(( $(now_ms) - $1 )) 'BEGIN { printf "%.1f", ms / 1000 }'; }

# --- the kernel: Debian's cloud kernel, the one this machine's release has now ------
# Any Debian cloud kernel would do, but the archive keeps only the newest build of
# each, so none is named here: apt says which package the meta-package depends on
# today, and its version. The version only names the image in the kernel cache, which
# keeps it once fetched (outside the build folders, so a clean build keeps it) until
# a newer one replaces it. A cloud kernel installed on this machine is taken as it is:
# the current one instead of a download, any one when apt can name or fetch none.
# apt knows only what its package lists say: none on a cleaned image, and a build
# that has left the archive on a machine that has not read them for a while. So when
# the current kernel cannot be had, the lists are read again, once, and it is tried
# again.

# "PACKAGE VERSION" of the kernel the meta-package depends on, as apt has it now;
# nothing when apt knows no such package.
current_kernel() {
    local package version
    package="$(apt-cache depends --important "$KERNEL_META_PACKAGE" 2>/dev/null |
        awk '$1 == "Depends:" && $2 ~ /^linux-image-/ { print $2; exit }')"
    [ -n "$package" ] || return 0
    version="$(apt-cache policy "$package" 2>/dev/null | awk '$1 == "Candidate:" && $2 != "(none)" { print $2; exit }')"
    [ -z "$version" ] || echo "$package $version"
}

# installed_kernel [PACKAGE VERSION]: the image of that cloud kernel if it is installed,
# or without arguments of the newest installed one; nothing when there is none.
installed_kernel() {
    local package image found=""
    for package in $(dpkg-query -W -f='${db:Status-Abbrev} ${Package} ${Version}\n' "$KERNEL_PACKAGES" 2>/dev/null |
        awk -v package="${1:-}" -v version="${2:-}" \
            '$1 == "ii" && (package == "" || ($2 == package && $3 == version)) { print $3, $2 }' |
        sort -V | cut -d' ' -f2); do
        image="$(installed_image "${package#linux-image-}")"
        if [ -n "$image" ]; then found="$image"; fi
    done
    echo "$found"
}

# installed_image ABI: where that installed kernel's image is, in either of the
# archive's layouts (see fetch_kernel); nothing when neither has it.
installed_image() {
    local image
    for image in "/boot/vmlinuz-$1" "/usr/lib/modules/$1/vmlinuz"; do
        if [ -r "$image" ]; then echo "$image"; return; fi
    done
}

# unpack_image DEB DIR: the kernel image the package holds, in either layout,
# unpacked under DIR; its path on standard output, nothing when it holds none.
unpack_image() {
    local member
    member="$(dpkg-deb --fsys-tarfile "$1" | tar -t |
        awk '!found && /^\.\/(boot\/vmlinuz-|usr\/lib\/modules\/[^\/]+\/vmlinuz$)/ { print; found = 1 }')" || return 0
    [ -n "$member" ] || return 0
    dpkg-deb --fsys-tarfile "$1" | tar -x -C "$2" "$member" && echo "$2/$member"
}

# fetch_kernel PACKAGE VERSION IMAGE: downloads the package with apt and keeps its
# kernel as IMAGE, and no other image in the cache. On failure says apt's reason on
# standard output. The archive has two layouts: up to Debian 13 the image package
# holds the kernel at /boot/vmlinuz-ABI; since, it is a small package that depends
# on linux-binary-ABI, which holds it at /usr/lib/modules/ABI/vmlinuz, with no /boot.
# The second package is fetched only when the first holds no kernel.
fetch_kernel() {
    local package="$1" version="$2" image="$3" download started unpacked binary
    started="$(now_ms)"
    mkdir -p "$kernel_cache"
    download="$(mktemp -d "$kernel_cache/download.XXXXXX")"
    # The package alone: apt fetches its candidate, the version named above.
    if ! (cd "$download" && apt-get download -q "$package" >/dev/null 2>"$download/apt.log"); then
        grep -v '^$' "$download/apt.log" | tail -n 1
        rm -rf "$download"
        return 1
    fi
    # (Called where errexit does not hold: each failure is checked.)
    unpacked="$(unpack_image "$download"/*.deb "$download" 2>"$download/unpack.log")"
    if [ -z "$unpacked" ]; then
        binary="$(dpkg-deb -f "$download"/*.deb Depends | tr ',|' '\n\n' |
            awk '$1 ~ /^linux-binary-/ { print $1; exit }')"
        if [ -z "$binary" ]; then
            echo "its package holds no kernel image and depends on no linux-binary package"
            rm -rf "$download"
            return 1
        fi
        mkdir "$download/binary"
        if ! (cd "$download/binary" && apt-get download -q "$binary" >/dev/null 2>"$download/apt.log"); then
            echo "$binary, which holds its kernel: $(grep -v '^$' "$download/apt.log" | tail -n 1)"
            rm -rf "$download"
            return 1
        fi
        unpacked="$(unpack_image "$download"/binary/*.deb "$download/binary" 2>"$download/unpack.log")"
        if [ -z "$unpacked" ]; then
            echo "neither it nor $binary, which it depends on, holds a kernel image"
            rm -rf "$download"
            return 1
        fi
    fi
    mv "$unpacked" "$image"
    rm -rf "$download"
    find "$kernel_cache" -maxdepth 1 -name '*.vmlinuz' ! -path "$image" -delete
    echo "kernel $package $version fetched in $(seconds_since "$started") s" >&2
}

# current_image: the image of the current kernel, from the cache, installed or
# fetched; when it cannot be had, why not on standard output, and non-zero.
current_image() {
    local current package version image reason
    current="$(current_kernel)"
    if [ -z "$current" ]; then
        echo "apt knows no $KERNEL_META_PACKAGE"
        return 1
    fi
    read -r package version <<<"$current"
    image="$kernel_cache/${package}_$version.vmlinuz"
    [ -f "$image" ] && { echo "$image"; return; }
    image="$(installed_kernel "$package" "$version")"
    [ -n "$image" ] && { echo "$image"; return; }
    image="$kernel_cache/${package}_$version.vmlinuz"
    reason="$(fetch_kernel "$package" "$version" "$image")" && { echo "$image"; return; }
    echo "$package=$version: ${reason:-apt-get download failed}"
    return 1
}

# refresh_lists: apt-get update, within a limit; on failure its last error on
# standard output.
refresh_lists() {
    local said code=0 started
    started="$(now_ms)"
    said="$(timeout -k 10 "$LISTS_TIMEOUT_SECONDS" apt-get update -q 2>&1 >/dev/null)" || code=$?
    if [ "$code" -ne 0 ]; then
        [ "$code" -ne 124 ] || said="no end within $LISTS_TIMEOUT_SECONDS s"
        echo "$said" | grep -v '^$' | tail -n 1
        return 1
    fi
    echo "apt's package lists read again in $(seconds_since "$started") s" >&2
}

kernel_image() {
    local image reason refused
    image="$(current_image)" && { echo "$image"; return; }
    reason="$image"
    echo "the current kernel cannot be had ($reason); reading apt's package lists again" >&2
    if refused="$(refresh_lists)"; then
        image="$(current_image)" && { echo "$image"; return; }
        reason="$image"
    else
        reason="$reason; apt-get update: ${refused:-failed}"
    fi
    # Any cloud kernel serves: one installed, or the one the cache kept.
    image="$(installed_kernel)"
    [ -n "$image" ] || image="$(find "$kernel_cache" -maxdepth 1 -name '*.vmlinuz' 2>/dev/null | sort -V | tail -n 1 || true)"
    if [ -n "$image" ]; then
        echo "the current kernel cannot be had ($reason); taking $image" >&2
        echo "$image"
        return
    fi
    fail "cannot get the emulated machine's kernel ($reason): install Debian's cloud kernel" \
        "(sudo apt-get install --no-install-recommends $KERNEL_META_PACKAGE), or let apt read" \
        "its package lists (sudo apt-get update) so that it can be fetched into $kernel_cache"
}

# --- the initramfs -------------------------------------------------------------------
root="$work/root"

# add FILE [DESTINATION]: FILE (symbolic links followed) at DESTINATION in the guest,
# by default where it is here.
add() {
    local destination="$root${2:-$1}"
    mkdir -p "$(dirname "$destination")"
    cp -L "$1" "$destination"
}

# add_libraries FILE...: the shared libraries the files load, and those libraries' own.
add_libraries() {
    local library
    for library in $(ldd "$@" 2>/dev/null | awk '$2 == "=>" && $3 ~ /^\// { print $3 } $1 ~ /^\// && $1 !~ /:$/ { print $1 }' | sort -u); do
        [ -e "$root$library" ] || add "$library"
    done
}

build_initramfs() {
    rm -rf "$root"
    mkdir -p "$root"/{bin,dev,proc,sys,tmp,tests,usr/lib,usr/lib64}
    # Debian's merged /usr: ldd names libraries under /lib and /lib64 as well.
    ln -s usr/lib "$root/lib"
    ln -s usr/lib64 "$root/lib64"
    add "$here/init" /init
    add /bin/busybox /bin/busybox
    add "$exit_helper" /bin/guest_exit
    local program
    for program in "${programs[@]}"; do
        add "$program" "/tests/$(basename "$program")"
    done
    # Qt loads its platform plugin at run time, so ldd does not name it.
    local plugins
    plugins="$(qtpaths6 --query QT_INSTALL_PLUGINS 2>/dev/null || echo /usr/lib/x86_64-linux-gnu/qt6/plugins)"
    add "$plugins/platforms/libqoffscreen.so"
    add_libraries "$root"/bin/* "$root"/tests/* "$root$plugins/platforms/libqoffscreen.so"
    add "$here/fonts.conf" /etc/fonts/fonts.conf
    cp -rL --parents /usr/share/fonts/truetype/liberation "$root"
    cp -rL --parents /usr/lib/locale/C.utf8 "$root"
    (cd "$root" && find . -mindepth 1 | LC_ALL=C sort | cpio -o -H newc --quiet) >"$work/initramfs.cpio"
    rm -rf "$root"
}

mkdir -p "$work"
kernel="$(kernel_image)"
started="$(now_ms)"
build_initramfs
echo "initramfs of $(du -m "$work/initramfs.cpio" | cut -f1) MB built in $(seconds_since "$started") s"

# --- the run -------------------------------------------------------------------------
# -cpu max: the emulator's every feature, RDTSCP among them. tsc=reliable and
# clocksource=tsc: the kernel's clock (and its vDSO, the C library's clock_gettime)
# reads the counter as on real hardware, so that the program's clock reads fault
# under the ban too.
log="$work/console.log"
started="$(now_ms)"
set +e
timeout --kill-after=10 "$GUEST_TIMEOUT_SECONDS" qemu-system-x86_64 -accel tcg -cpu max -m "$GUEST_MEMORY_MB" \
    -nographic -no-reboot -nic none -device isa-debug-exit,iobase=0xf4,iosize=0x04 \
    -kernel "$kernel" -initrd "$work/initramfs.cpio" \
    -append "console=ttyS0 quiet panic=-1 tsc=reliable clocksource=tsc $kernel_args gtest_filter=$filter" \
    </dev/null >"$log" 2>&1
status=$?
set -e
tr -d '\r' <"$log" >"$log.txt" && mv "$log.txt" "$log"
cat "$log"
echo "guest ran in $(seconds_since "$started") s"

[ $status -ne 124 ] && [ $status -ne 137 ] || fail "the guest gave no result within $GUEST_TIMEOUT_SECONDS s"
[ $status -eq $GUEST_PASSED ] || fail "the guest ended with status $status, not $GUEST_PASSED (all passed)"
! grep -q '^\[  SKIPPED \]' "$log" || fail "a test skipped inside the emulated machine"
! grep -q '^\[  FAILED  \]' "$log" || fail "a test failed inside the emulated machine"
for program in "${programs[@]}"; do
    name="$(basename "$program")"
    # In this program's block of the output (the first line may follow the
    # firmware's terminal codes), the count of tests that passed.
    passed="$(awk -v name="$name" '/guest: / { on = $2 == "running" && $3 == name; next }
                                   on && /^\[  PASSED  \] [0-9]+ test/ { print $4 }' "$log")"
    [ "${passed:-0}" -gt 0 ] || fail "$name ran no test matching $filter in the emulated machine"
done
echo "passed in the emulated machine"
