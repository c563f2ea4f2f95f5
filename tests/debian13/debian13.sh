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
SUITE=trixie
SKIPPED=77
# Raise it when make_root changes, so that the cached roots are made again.
ROOT_RECIPE=4
# What the root holds: the groups of scripts/packages.txt that building and testing
# the Linux build need, and the root's own.
ROOT_GROUPS="tools build picture linux-test-build linux-tests package emulated debian13-root"
# Limits, in seconds: generous, as the machines are shared and busy; a step's limit is
# cut to what is left of --limit.
PROBE_TIMEOUT=30
BOOTSTRAP_TIMEOUT=600
INSTALL_TIMEOUT=1200
BUILD_TIMEOUT=2100
TESTS_TIMEOUT=900
PACKAGE_TIMEOUT=300
STEP_TIMEOUT=300
# How long a run waits for another run on this machine that makes the root or works
# on the one it would replace.
LOCK_TIMEOUT=300
# Lines of a failed step's log shown in the test's output; the whole log is kept.
LOG_TAIL_LINES=60
CCACHE_SIZE=2G
# Where Debian keeps the certificate authorities a machine adds (update-ca-certificates).
LOCAL_AUTHORITIES=/usr/local/share/ca-certificates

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

# The packages of scripts/packages.txt's groups (packages_of).
source "$here/../../scripts/common.sh"

started=$SECONDS
deadline=$((started + limit))
logs="$work/logs"
root="$work/root"
failed=()

# --- mounts ---------------------------------------------------------------------------

mounted=()
mount_at() { # mount_at TARGET MOUNT-ARGUMENTS...
    local target="$1"
    shift
    mount "$@" "$target"
    mounted+=("$target")
}
# Undoes the mounts in reverse order; the namespace's end would too, this is for the
# cached root, which must not stay mounted when it is renamed.
unmount_all() {
    local i
    for ((i = ${#mounted[@]} - 1; i >= 0; i--)); do
        umount "${mounted[i]}" 2>/dev/null || umount -l "${mounted[i]}" 2>/dev/null || true
    done
    mounted=()
}
trap unmount_all EXIT
trap 'exit 1' TERM INT HUP

# What programs in a root need of the system: its processes, a private /dev with
# the usual devices and terminals, shared memory for the X server, a fresh /tmp.
mount_system() {
    local r="$1"
    mount_at "$r/proc" -t proc proc
    mount_at "$r/sys" -t sysfs -o ro sysfs
    mount_at "$r/dev" -t tmpfs -o mode=755,size=16m tmpfs
    local device name
    for device in null:1:3 zero:1:5 full:1:7 random:1:8 urandom:1:9 tty:5:0; do
        IFS=: read -r name major minor <<<"$device"
        mknod -m 666 "$r/dev/$name" c "$major" "$minor"
    done
    mkdir "$r/dev/pts" "$r/dev/shm"
    mount_at "$r/dev/pts" -t devpts -o newinstance,ptmxmode=0666,mode=620 devpts
    ln -s pts/ptmx "$r/dev/ptmx"
    mount_at "$r/dev/shm" -t tmpfs -o mode=1777 tmpfs
    ln -s /proc/self/fd "$r/dev/fd"
    ln -s /proc/self/fd/0 "$r/dev/stdin"
    ln -s /proc/self/fd/1 "$r/dev/stdout"
    ln -s /proc/self/fd/2 "$r/dev/stderr"
    mount_at "$r/tmp" -t tmpfs -o mode=1777 tmpfs
}

# --- steps ----------------------------------------------------------------------------

# chroot ROOT "${CLEAN_ENV[@]}" COMMAND...: runs COMMAND in a root with a clean
# environment, the unit and window tests' offscreen platform and the root's compiler cache.
# The cache takes files built with precompiled headers only when told that the build
# makes each header just before the files that use it (ccache's manual, "Precompiled
# headers").
CLEAN_ENV=(/usr/bin/env -i PATH=/usr/local/sbin:/usr/local/bin:/usr/sbin:/usr/bin:/sbin:/bin
    HOME=/root LANG=C.UTF-8 TERM=dumb DEBIAN_FRONTEND=noninteractive
    QT_QPA_PLATFORM=offscreen CCACHE_DIR=/ccache CCACHE_MAXSIZE="$CCACHE_SIZE"
    CCACHE_SLOPPINESS=pch_defines,time_macros,include_file_mtime,include_file_ctime)

# step NAME LIMIT COMMAND...: runs COMMAND with its output in NAME's log, and says how
# long it took; when it fails or overruns (LIMIT, or the end of the run's budget),
# shows the log's end and returns non-zero.
step() {
    local name="$1" limit="$2" begun=$SECONDS code=0 why
    shift 2
    local log="$logs/${name// /-}.log" left=$((deadline - SECONDS))
    why="its limit of $limit s"
    if [ "$left" -lt "$limit" ]; then
        limit=$((left > 1 ? left : 1))
        why="the $limit s left of the run's limit of $((deadline - started)) s"
    fi
    timeout -k 10 "$limit" "$@" >"$log" 2>&1 </dev/null || code=$?
    if [ "$code" -ne 0 ]; then
        tail -n "$LOG_TAIL_LINES" "$log" >&2
        if [ "$code" -eq 124 ] || [ "$code" -eq 137 ]; then
            echo "$name took more than $why and was stopped (log: $log)" >&2
        else
            echo "$name failed with exit code $code (log: $log)" >&2
        fi
        return 1
    fi
    echo "$name: $((SECONDS - begun)) s"
}

# check NAME LIMIT COMMAND...: a step whose failure is noted, and the run goes on.
check() {
    step "$@" || failed+=("$1")
}

# --- the archive ----------------------------------------------------------------------

# The Debian archive this machine's apt takes its own release from.
host_codename="$(. /etc/os-release && echo "${VERSION_CODENAME:-}")"
mirror="$(apt-get indextargets --no-release-info --format '$(RELEASE) $(REPO_URI)' 'Identifier: Packages' |
    awk -v release="$host_codename" '$1 == release { print $2; exit }')"
mirror="${mirror%/}"
[ -n "$mirror" ] ||
    fail "this machine's apt sources name no Debian archive for '$host_codename' to take Debian 13 from"
proxy=""
eval "$(apt-config shell proxy Acquire::http::Proxy)"
[ -z "$proxy" ] || export http_proxy="$proxy"

probe_archive() {
    local release="$mirror/dists/$SUITE/InRelease" said code=0
    said="$(timeout -k 5 "$PROBE_TIMEOUT" wget -nv -T "$PROBE_TIMEOUT" -t 1 -O /dev/null "$release" 2>&1)" || code=$?
    [ "$code" -ne 124 ] || said="no answer within $PROBE_TIMEOUT s"
    [ "$code" -eq 0 ] || fail "cannot reach Debian's archive for $release: $(echo "$said" | tail -n 1)"
}

# --- the cached root ------------------------------------------------------------------

listed="$(packages_of $ROOT_GROUPS)" || fail "scripts/packages.txt lacks a group of: $ROOT_GROUPS"
mapfile -t wanted <<<"$listed"
key="$(printf '%s\n' "$ROOT_RECIPE" "$SUITE" "$mirror" "${wanted[@]}" | sha256sum | cut -c1-16)"
cached="$cache/$key"

make_root() {
    local new="$cache/$key.new"
    echo "making the Debian 13 root $cached from $mirror"
    probe_archive
    rm -rf --one-file-system "$new"
    mkdir -p "$new"
    # With the certificates from the start, so that apt in the root reads an https
    # archive as the host does.
    step "debootstrap" "$BOOTSTRAP_TIMEOUT" debootstrap --variant=minbase --components=main --include=ca-certificates \
        --keyring=/usr/share/keyrings/debian-archive-keyring.gpg "$SUITE" "$new/root" "$mirror" ||
        fail "debootstrap could not make a Debian 13 root from $mirror"
    cp -L /etc/resolv.conf "$new/root/etc/resolv.conf"
    # No service starts in the root; apt gives up on a silent archive rather than wait;
    # dpkg does not wait for every file to reach the disk, as a lost root is made again.
    echo force-unsafe-io >"$new/root/etc/dpkg/dpkg.cfg.d/quarzik-test"
    # The tools come without their documentation, manual pages and translations, which
    # no test reads: a quarter of the files fewer to unpack. Only while the root is
    # made: the package tried in it installs whole.
    printf 'path-exclude=%s\n' '/usr/share/doc/*' '/usr/share/man/*' '/usr/share/locale/*' \
        >"$new/root/etc/dpkg/dpkg.cfg.d/quarzik-test-lean"
    printf '#!/bin/sh\nexit 101\n' >"$new/root/usr/sbin/policy-rc.d"
    chmod 755 "$new/root/usr/sbin/policy-rc.d"
    {
        echo 'Acquire::http::Timeout "60";'
        echo 'Acquire::Retries "3";'
        [ -z "$proxy" ] || echo "Acquire::http::Proxy \"$proxy\";"
    } >"$new/root/etc/apt/apt.conf.d/99quarzik-test"
    mount_system "$new/root"
    # The certificate authorities this machine adds to the public ones (a company's
    # proxy, a mirror of its own) are trusted in the root too, so that apt there
    # reaches an https archive as apt here does.
    if compgen -G "$LOCAL_AUTHORITIES/*.crt" >/dev/null; then
        mkdir -p "$new/root$LOCAL_AUTHORITIES"
        cp "$LOCAL_AUTHORITIES"/*.crt "$new/root$LOCAL_AUTHORITIES/"
        step "update-ca-certificates" "$STEP_TIMEOUT" chroot "$new/root" "${CLEAN_ENV[@]}" update-ca-certificates ||
            fail "the root does not take this machine's certificate authorities"
    fi
    step "apt-get update" "$STEP_TIMEOUT" chroot "$new/root" "${CLEAN_ENV[@]}" apt-get update --error-on=any ||
        fail "apt-get update in the root could not read $mirror"
    step "apt-get install" "$INSTALL_TIMEOUT" chroot "$new/root" "${CLEAN_ENV[@]}" \
        apt-get install -y --no-install-recommends "${wanted[@]}" ||
        fail "apt-get install in the root failed (the groups $ROOT_GROUPS of scripts/packages.txt)"
    step "apt-get clean" "$STEP_TIMEOUT" chroot "$new/root" "${CLEAN_ENV[@]}" apt-get clean || fail "apt-get clean in the root failed"
    rm "$new/root/etc/dpkg/dpkg.cfg.d/quarzik-test-lean"
    unmount_all
    mv "$new" "$cached"
    # Roots made for an older package list or archive are not needed any more.
    local old
    for old in "$cache"/*; do
        case "$(basename "$old")" in
        "$key" | ccache | kernel | lock) ;;
        *) rm -rf --one-file-system "$old" ;;
        esac
    done
}

# --- the run --------------------------------------------------------------------------

rm -rf --one-file-system "$work"
mkdir -p "$logs" "$cache/ccache" "$cache/kernel"

# The root is used under a shared lock, so that no other run removes it while this
# one works on it, and made under an exclusive one. Runs that share a root do not
# wait for each other; one that needs another root waits a while for those working
# on the old one, or for the one that makes it, then gives up.
exec 9>"$cache/lock"
lock() { # lock -s|-x
    flock -w "$LOCK_TIMEOUT" "$1" 9 ||
        fail "another run on this machine kept the Debian 13 root's cache $cache locked for $LOCK_TIMEOUT s; run again when it has ended"
}
lock -s
if [ -d "$cached/root" ]; then
    echo "the Debian 13 root from the cache: $cached"
else
    flock -u 9
    lock -x
    if [ -d "$cached/root" ]; then
        echo "the Debian 13 root from the cache, made by another run meanwhile: $cached"
    else
        root_begun=$SECONDS
        make_root
        echo "the Debian 13 root was made in $((SECONDS - root_begun)) s"
    fi
    lock -s
fi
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

echo "total: $((SECONDS - started)) s"
if [ ${#failed[@]} -gt 0 ]; then
    fail "in Debian 13: ${failed[*]} (logs in $logs, the root's changes in $work/upper)"
fi
unmount_all
# The logs stay for a look at what ran; the root's changes go.
rm -rf --one-file-system "$work/upper" "$work/overlay-work" "$root"
echo "PASSED in Debian 13"
