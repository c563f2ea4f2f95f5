#!/usr/bin/env bash
# Builds and tests the checkout in a minimal Debian 13 (trixie) root, and tries the
# Debian package made there from that build: installed with apt, started on a
# virtual X server inside the root, removed again without a trace.
#
#   debian13.sh --source DIR --work DIR --cache DIR --limit SECONDS
#   debian13.sh --root-only --work DIR --cache DIR --limit SECONDS
#
# With --root-only it makes the root if the cache lacks it, and ends: scripts/test
# has it made while the host's builds compile, as it mostly waits for the archive.
# Where this machine has no Wine (its archive may lack it for a while), the Windows
# build is made and tested in Wine in the root too, which has one, and the run may
# take twice --limit.
#
# The root is made with debootstrap from the Debian archive this machine's apt uses,
# once, and kept in the cache under a key made of the archive, its packages (the
# groups ROOT_GROUPS of scripts/packages.txt) and ROOT_RECIPE, so that a change of any
# of them makes it afresh. The emulated machine's kernel, which the tests in the root
# take from Debian 13's archive, is kept in the cache too. A run works on an
# overlay of it, in the work directory, so the cached root stays as it was made, but
# for apt's package lists: those the tests read again when the kernel they name has
# left the archive serve the runs after. The checkout is copied as git sees it
# (tracked and untracked files, not the ignored ones), so that uncommitted work is
# tested too.
#
# Everything runs in a mount and PID namespace of its own: when the script ends,
# however it ends, every mount it made and every process started in the root end
# with it. Every step that reaches the archive or runs in the root has a time limit,
# and all of them together stay within --limit.
#
# Exit codes: 0 passed, 1 failed, 77 skipped (not root, no namespaces of its own
# can be made here, or not a git checkout).
set -euo pipefail

here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
ROOT_NAME="Debian 13"
ROOT_SUITE=trixie
SKIPPED=77
# Raise it when make_root (scripts/roots.sh) changes, so that the cached roots are
# made again.
ROOT_RECIPE=5
# What the root holds: the groups of scripts/packages.txt that building and testing
# the Linux and the Windows builds need, and the root's own.
ROOT_GROUPS="tools build picture linux-test-build linux-tests package emulated windows-build wine-tests release debian13-root"
# Limits, in seconds, beside those of making the root (scripts/roots.sh): generous, as
# the machines are shared and busy; a step's limit is cut to what is left of --limit.
BUILD_TIMEOUT=2100
TESTS_TIMEOUT=900
PACKAGE_TIMEOUT=300
CCACHE_SIZE=2G

fail() {
    echo "FAILED: $*" >&2
    exit 1
}
skip() {
    echo "SKIPPED: $*"
    exit "$SKIPPED"
}

arguments=("$@")
source_dir="" work="" cache="" limit="" root_only=""
while [ $# -gt 0 ]; do
    case "$1" in
    --root-only) root_only=yes; shift ;;
    --source) source_dir="$2"; shift 2 ;;
    --work) work="$2"; shift 2 ;;
    --cache) cache="$2"; shift 2 ;;
    --limit) limit="$2"; shift 2 ;;
    *) fail "unknown argument $1" ;;
    esac
done
[ -n "$work" ] && [ -n "$cache" ] && [ -n "$limit" ] &&
    { [ -n "$root_only" ] || [ -n "$source_dir" ]; } ||
    fail "usage: $0 --source DIR --work DIR --cache DIR --limit SECONDS," \
        "or $0 --root-only --work DIR --cache DIR --limit SECONDS"

[ "$(id -u)" -eq 0 ] ||
    skip "making and entering a Debian 13 root needs root (debootstrap, chroot and mounts); run it as root, as CI does"

# A mount and PID namespace of its own, which ends with this script (--kill-child:
# also when the script is killed from outside). Where they cannot be made (in a
# chroot, in a container without the right), the test cannot run.
NAMESPACES=(unshare --mount --propagation private --pid --fork --kill-child --mount-proc)
if [ -z "${QUARZIK_DEBIAN13_INSIDE:-}" ]; then
    refused="$("${NAMESPACES[@]}" true 2>&1)" ||
        skip "this machine cannot make the root its own mount and PID namespaces ($(echo "$refused" | tail -n 1))"
fi
[ -n "$root_only" ] || [ "$(git -C "$source_dir" rev-parse --show-toplevel 2>/dev/null)" = "$(cd "$source_dir" && pwd -P)" ] ||
    skip "$source_dir is not a git checkout, and the copy tested in the root is what git sees of one"
command -v debootstrap >/dev/null || fail "debootstrap is missing (Debian package debootstrap)"
if [ -z "${QUARZIK_DEBIAN13_INSIDE:-}" ]; then
    export QUARZIK_DEBIAN13_INSIDE=1
    exec "${NAMESPACES[@]}" bash "${BASH_SOURCE[0]}" "${arguments[@]}"
fi

windows="" budget="$limit"
if [ -z "$root_only" ] && ! command -v wine >/dev/null; then
    windows=yes budget=$((2 * limit))
fi
started=$SECONDS
deadline=$((started + budget))
logs="$work/logs"
root="$work/root"
failed=()
# The packages of scripts/packages.txt's groups (packages_of), and the cached root.
source "$here/../../scripts/common.sh"
source "$here/../../scripts/roots.sh"

# --- steps ----------------------------------------------------------------------------

# chroot ROOT "${CLEAN_ENV[@]}" COMMAND...: runs COMMAND in a root with a clean
# environment, the unit and window tests' offscreen platform and the root's compiler cache.
# The cache takes files built with precompiled headers only when told that the build
# makes each header just before the files that use it (ccache's manual, "Precompiled
# headers").
CLEAN_ENV=("${ROOT_ENV[@]}"
    QT_QPA_PLATFORM=offscreen CCACHE_DIR=/ccache CCACHE_MAXSIZE="$CCACHE_SIZE"
    CCACHE_SLOPPINESS=pch_defines,time_macros,include_file_mtime,include_file_ctime)

# check NAME LIMIT COMMAND...: a step whose failure is noted, and the run goes on.
check() {
    step "$@" || failed+=("$1")
}

# --- the run --------------------------------------------------------------------------

rm -rf --one-file-system "$work"
mkdir -p "$logs" "$cache/ccache" "$cache/kernel"

use_root
if [ -n "$root_only" ]; then
    echo "the Debian 13 root is ready: $cached"
    exit 0
fi

mkdir -p "$work/upper" "$work/overlay-work" "$root"
mount_at "$root" -t overlay overlay -o "lowerdir=$cached/root,upperdir=$work/upper,workdir=$work/overlay-work"
mount_system "$root"
mkdir -p "$root/ccache" "$root/kernel-cache" "$root/build/src"
mount_at "$root/ccache" --bind "$cache/ccache"
mount_at "$root/kernel-cache" --bind "$cache/kernel"
# apt's package lists are the cached root's own, not the overlay's: when the tests
# read them again (the emulated machine's kernel build named there has left the
# archive), the runs after this one find them as fresh.
mount_at "$root/var/lib/apt/lists" --bind "$cached/root/var/lib/apt/lists"

# The checkout as git sees it: tracked files that still exist, and untracked ones
# that are not ignored.
(cd "$source_dir" && git ls-files -z --cached --others --exclude-standard |
    while IFS= read -r -d '' file; do
        if [ -e "$file" ] || [ -L "$file" ]; then printf '%s\0' "$file"; fi
    done | tar --null -T - -cf -) | tar -C "$root/build/src" -xf -

cores="$(nproc)"
# Optimised as the program ships (RelWithDebInfo's -O2), without the debug information
# no test here reads: a fifth less to compile.
step "configure" "$STEP_TIMEOUT" chroot "$root" "${CLEAN_ENV[@]}" cmake -S /build/src -B /build/out \
    -DCMAKE_BUILD_TYPE=RelWithDebInfo "-DCMAKE_CXX_FLAGS_RELWITHDEBINFO=-O2 -DNDEBUG" -DQUARZIK_WERROR=ON -DBUILD_TESTING=ON -DCMAKE_CXX_COMPILER_LAUNCHER=ccache \
    -DQUARZIK_KERNEL_CACHE=/kernel-cache ||
    fail "configuring the checkout in Debian 13 failed"
built=""
if step "build" "$BUILD_TIMEOUT" chroot "$root" "${CLEAN_ENV[@]}" cmake --build /build/out -j "$cores"; then
    built=yes
else
    failed+=(build)
fi
if [ -n "$built" ]; then
    # Not this test again. The emulated machine's kernel comes from Debian 13's archive,
    # kept in the cache beside the root.
    check "tests" "$TESTS_TIMEOUT" chroot "$root" "${CLEAN_ENV[@]}" ctest --test-dir /build/out --output-on-failure \
        --no-tests=error -j "$cores" -LE '^debian13$'
    grep -E '^[0-9]+% tests passed|^The following tests (did not run|FAILED)|\(Skipped\)|Not Run' \
        "$logs/tests.log" || true
fi
# The package, from the root's own build, as a release makes it: one made here would
# depend on this machine's libraries, which a newer release has in newer versions.
if [ -n "$built" ]; then
    step "cpack" "$STEP_TIMEOUT" chroot "$root" "${CLEAN_ENV[@]}" sh -c 'cd /build/out && cpack -G DEB -B /build/deb' ||
        fail "cpack could not make the Debian package of the root's build"
    debs=("$root"/build/deb/*.deb)
    [ ${#debs[@]} -eq 1 ] && [ -f "${debs[0]}" ] || fail "cpack made no single .deb in the root's /build/deb"
    check "package" "$PACKAGE_TIMEOUT" chroot "$root" "${CLEAN_ENV[@]}" sh /build/src/tests/debian13/package-in-root.sh \
        "/build/deb/$(basename "${debs[0]}")" /build/src/tests/x11/scenarios.py
fi

# The Windows build and its tests under Wine, for a host without Wine, as scripts/test
# builds and tests it.
if [ -n "$windows" ]; then
    if step "configure Windows" "$STEP_TIMEOUT" chroot "$root" "${CLEAN_ENV[@]}" cmake -S /build/src -B /build/windows \
        -DCMAKE_TOOLCHAIN_FILE=/build/src/cmake/mingw-w64-x86_64.cmake -DCMAKE_BUILD_TYPE=RelWithDebInfo \
        "-DCMAKE_CXX_FLAGS_RELWITHDEBINFO=-O2 -g -DNDEBUG" -DQUARZIK_WERROR=ON -DBUILD_TESTING=ON \
        -DCMAKE_CXX_COMPILER_LAUNCHER=ccache &&
        step "build Windows" "$BUILD_TIMEOUT" chroot "$root" "${CLEAN_ENV[@]}" cmake --build /build/windows -j "$cores"; then
        check "Windows tests" "$TESTS_TIMEOUT" chroot "$root" "${CLEAN_ENV[@]}" ctest --test-dir /build/windows \
            --output-on-failure --no-tests=error -j "$cores"
        grep -E '^[0-9]+% tests passed|^The following tests (did not run|FAILED)|\(Skipped\)|Not Run' \
            "$logs/Windows-tests.log" || true
    else
        failed+=("Windows build")
    fi
fi

echo "total: $((SECONDS - started)) s"
if [ ${#failed[@]} -gt 0 ]; then
    fail "in Debian 13: ${failed[*]} (logs in $logs, the root's changes in $work/upper)"
fi
unmount_all
# The logs stay for a look at what ran; the root's changes go.
rm -rf --one-file-system "$work/upper" "$work/overlay-work" "$root"
echo "PASSED in Debian 13"
