#!/usr/bin/env bash
# CTest's emulator for the Windows build: runs one test program in Wine and returns
# its exit code.
#     run-in-wine.sh --prefix TEMPLATE [--display-for NAME]... [--log-pixels DPI] PROGRAM [ARGS...]
# TEMPLATE is the prepared prefix of this build tree (made here on first use). Programs
# without a window share one copy of it. A program whose file name starts with a NAME
# given by --display-for gets a copy of its own on a private X server with a window
# manager, so that window tests running side by side do not take each other's focus;
# with --log-pixels, that copy gives the screen DPI pixels per inch.
#
# Wine's output goes to files and is printed afterwards: Wine's background services
# inherit our standard streams and keep a pipe open long after the program has ended.
set -euo pipefail

here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
template=""
display_for=()
log_pixels=""
while [ $# -gt 0 ]; do
    case "$1" in
        --prefix) template="$2"; shift 2 ;;
        --display-for) display_for+=("$2"); shift 2 ;;
        --log-pixels) log_pixels="$2"; shift 2 ;;
        *) break ;;
    esac
done
[ -n "$template" ] && [ $# -ge 1 ] || { echo "usage: $0 --prefix TEMPLATE [--display-for NAME]... [--log-pixels DPI] PROGRAM [ARGS...]" >&2; exit 2; }
program="$1"
shift

"$here/wine-prefix.sh" "$template"
# No Mono or Gecko installers (the prefix's settings.reg switches off the crash dialog).
export WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
unset WAYLAND_DISPLAY

# clone_prefix TEMPLATE COPY: the read-only bulk is shared through hard links; the
# registry, which the server rewrites, is copied.
clone_prefix() {
    cp -al "$1" "$2"
    cp --remove-destination "$1"/*.reg "$2"/
}

# Listing a program's tests shows no window.
needs_display=false
case " $* " in *" --gtest_list_tests "*) ;; *)
    for name in "${display_for[@]}"; do
        case "$(basename "$program")" in "$name"*) needs_display=true ;; esac
    done
esac

# Beside the template: the copy's hard links need its file system, and a temporary
# folder is often another one (Debian 13 keeps /tmp in memory).
work="$(mktemp -d "$(dirname "$template")/run-XXXXXX")"
pids=()
cleanup() {
    if [ -n "${WINEPREFIX:-}" ] && [ "$needs_display" = true ]; then
        wineserver -k >/dev/null 2>&1 || true
    fi
    for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null || true; done
    for pid in "${pids[@]}"; do wait "$pid" 2>/dev/null || true; done
    rm -rf "$work"
}
trap cleanup EXIT

if [ "$needs_display" = true ]; then
    export WINEPREFIX="$work/prefix"
    clone_prefix "$template" "$WINEPREFIX"
    Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp -noreset 3>"$work/display" >/dev/null 2>&1 &
    pids=("$!")
    for _ in $(seq 200); do
        grep -q . "$work/display" 2>/dev/null && break
        sleep 0.05
    done
    grep -q . "$work/display" || { echo "Xvfb did not start" >&2; exit 1; }
    export DISPLAY=":$(head -n1 "$work/display")"
    XDG_CONFIG_HOME="$work/config" XDG_CACHE_HOME="$work/cache" openbox --sm-disable >/dev/null 2>&1 &
    pids+=("$!")
    for _ in $(seq 200); do
        xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id' && break
        sleep 0.05
    done
    if [ -n "$log_pixels" ]; then
        wine reg add 'HKCU\Control Panel\Desktop' /v LogPixels /t REG_DWORD /d "$log_pixels" /f \
            >"$work/reg.log" 2>&1 </dev/null
    fi
else
    export WINEPREFIX="$template-units"
    unset DISPLAY
    (
        flock 9
        stamp=.quarzik-prefix-ready
        if ! cmp -s "$template/$stamp" "$WINEPREFIX/$stamp"; then
            [ -d "$WINEPREFIX" ] && { wineserver -k >/dev/null 2>&1 || true; }
            rm -rf "$WINEPREFIX"
            clone_prefix "$template" "$WINEPREFIX"
        fi
    ) 9>"$WINEPREFIX.lock"
fi

code=0
wine "$program" "$@" >"$work/stdout" 2>"$work/stderr" </dev/null || code=$?
# Windows programs end their lines with CR LF.
tr -d '\r' <"$work/stdout"
tr -d '\r' <"$work/stderr" >&2
exit "$code"
