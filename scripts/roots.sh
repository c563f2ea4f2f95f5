# Shared by the commands that build in a root of their own, a minimal Debian system
# made with debootstrap and kept in a cache (tests/debian13/debian13.sh, and
# scripts/package's fixed build root): sourced after common.sh, not run.
#
# The caller sets ROOT_NAME (as messages name the root), ROOT_SUITE (the release),
# ROOT_RECIPE (raised when make_root changes, so that the cached roots are made
# again), ROOT_GROUPS (the groups of scripts/packages.txt it holds), cache (where it is
# kept), logs (where each step's log goes), started and deadline (the $SECONDS by which
# all steps are done), and defines fail MESSAGE, before it sources this. Then use_root
# makes the root if the cache lacks it and holds it, under a shared lock, in
# "$cached/root" for the caller.
#
# The root is made with debootstrap from the Debian archive this machine's apt uses,
# once, and kept in the cache under a key made of the archive, its packages and
# ROOT_RECIPE, so that a change of any of them makes it afresh.

# Limits, in seconds: generous, as the machines are shared and busy; a step's limit is
# cut to what is left of the caller's deadline.
PROBE_TIMEOUT=30
BOOTSTRAP_TIMEOUT=600
INSTALL_TIMEOUT=1200
STEP_TIMEOUT=300
# How long a run waits for another run on this machine that makes the root or works
# on the one it would replace.
LOCK_TIMEOUT=300
# Lines of a failed step's log shown in the output; the whole log is kept.
LOG_TAIL_LINES=60
# Where Debian keeps the certificate authorities a machine adds (update-ca-certificates).
LOCAL_AUTHORITIES=/usr/local/share/ca-certificates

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

# chroot ROOT "${ROOT_ENV[@]}" COMMAND...: runs COMMAND in a root with a clean
# environment.
ROOT_ENV=(/usr/bin/env -i PATH=/usr/local/sbin:/usr/local/bin:/usr/sbin:/usr/bin:/sbin:/bin
    HOME=/root LANG=C.UTF-8 TERM=dumb DEBIAN_FRONTEND=noninteractive)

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


# --- the archive ----------------------------------------------------------------------

# The Debian archive this machine's apt takes its own release from.
host_codename="$(. /etc/os-release && echo "${VERSION_CODENAME:-}")"
mirror="$(apt-get indextargets --no-release-info --format '$(RELEASE) $(REPO_URI)' 'Identifier: Packages' |
    awk -v release="$host_codename" '$1 == release { print $2; exit }')"
mirror="${mirror%/}"
[ -n "$mirror" ] ||
    fail "this machine's apt sources name no Debian archive for '$host_codename' to take $ROOT_NAME from"
proxy=""
eval "$(apt-config shell proxy Acquire::http::Proxy)"
[ -z "$proxy" ] || export http_proxy="$proxy"

probe_archive() {
    local release="$mirror/dists/$ROOT_SUITE/InRelease" said code=0
    said="$(timeout -k 5 "$PROBE_TIMEOUT" wget -nv -T "$PROBE_TIMEOUT" -t 1 -O /dev/null "$release" 2>&1)" || code=$?
    [ "$code" -ne 124 ] || said="no answer within $PROBE_TIMEOUT s"
    [ "$code" -eq 0 ] || fail "cannot reach Debian's archive for $release: $(echo "$said" | tail -n 1)"
}

# --- the cached root ------------------------------------------------------------------

listed="$(packages_of $ROOT_GROUPS)" || fail "scripts/packages.txt lacks a group of: $ROOT_GROUPS"
mapfile -t wanted <<<"$listed"
key="$(printf '%s\n' "$ROOT_RECIPE" "$ROOT_SUITE" "$mirror" "${wanted[@]}" | sha256sum | cut -c1-16)"
cached="$cache/$key"

make_root() {
    local new="$cache/$key.new"
    echo "making the $ROOT_NAME root $cached from $mirror"
    probe_archive
    rm -rf --one-file-system "$new"
    mkdir -p "$new"
    # With the certificates from the start, so that apt in the root reads an https
    # archive as the host does.
    step "debootstrap" "$BOOTSTRAP_TIMEOUT" debootstrap --variant=minbase --components=main --include=ca-certificates \
        --keyring=/usr/share/keyrings/debian-archive-keyring.gpg "$ROOT_SUITE" "$new/root" "$mirror" ||
        fail "debootstrap could not make a $ROOT_NAME root from $mirror"
    cp -L /etc/resolv.conf "$new/root/etc/resolv.conf"
    # No service starts in the root; apt gives up on a silent archive rather than wait;
    # dpkg does not wait for every file to reach the disk, as a lost root is made again.
    echo force-unsafe-io >"$new/root/etc/dpkg/dpkg.cfg.d/quarzik-test"
    # The tools come without their documentation, manual pages and translations, which
    # no test reads: a quarter of the files fewer to unpack. Only while the root is
    # made: the package tried in it installs whole. The copyright files stay: the
    # Windows downloads carry the notices of the runtime linked in from them.
    {
        printf 'path-exclude=%s\n' '/usr/share/doc/*' '/usr/share/man/*' '/usr/share/locale/*'
        printf 'path-include=%s\n' '/usr/share/doc/*/copyright'
    } >"$new/root/etc/dpkg/dpkg.cfg.d/quarzik-test-lean"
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
        step "update-ca-certificates" "$STEP_TIMEOUT" chroot "$new/root" "${ROOT_ENV[@]}" update-ca-certificates ||
            fail "the root does not take this machine's certificate authorities"
    fi
    step "apt-get update" "$STEP_TIMEOUT" chroot "$new/root" "${ROOT_ENV[@]}" apt-get update --error-on=any ||
        fail "apt-get update in the root could not read $mirror"
    step "apt-get install" "$INSTALL_TIMEOUT" chroot "$new/root" "${ROOT_ENV[@]}" \
        apt-get install -y --no-install-recommends "${wanted[@]}" ||
        fail "apt-get install in the root failed (the groups $ROOT_GROUPS of scripts/packages.txt)"
    step "apt-get clean" "$STEP_TIMEOUT" chroot "$new/root" "${ROOT_ENV[@]}" apt-get clean || fail "apt-get clean in the root failed"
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


# use_root: the cached root, made if the cache lacks it, in "$cached/root", held
# under a shared lock (file descriptor 9) until the caller ends.
use_root() {
    mkdir -p "$cache"
    # The root is used under a shared lock, so that no other run removes it while this
    # one works on it, and made under an exclusive one. Runs that share a root do not
    # wait for each other; one that needs another root waits a while for those working
    # on the old one, or for the one that makes it, then gives up.
    exec 9>"$cache/lock"
    lock() { # lock -s|-x
        flock -w "$LOCK_TIMEOUT" "$1" 9 ||
            fail "another run on this machine kept the $ROOT_NAME root's cache $cache locked for $LOCK_TIMEOUT s; run again when it has ended"
    }
    lock -s
    if [ -d "$cached/root" ]; then
        echo "the $ROOT_NAME root from the cache: $cached"
    else
        flock -u 9
        lock -x
        if [ -d "$cached/root" ]; then
            echo "the $ROOT_NAME root from the cache, made by another run meanwhile: $cached"
        else
            root_begun=$SECONDS
            make_root
            echo "the $ROOT_NAME root was made in $((SECONDS - root_begun)) s"
        fi
        lock -s
    fi
}
