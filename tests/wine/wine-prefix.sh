#!/usr/bin/env bash
# Prepares a Wine prefix for the tests of the Windows build, once per build tree:
#     wine-prefix.sh PREFIX
# A prefix that is complete for this Wine and these settings (its stamp says so) is
# left alone. The settings make runs headless and repeatable; see settings.reg.
# Wine's output goes to PREFIX.log: its background services keep inherited pipes
# open, so a caller reading our output through a pipe would wait for them.
set -euo pipefail

prefix="$(realpath -m "$1")"
here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
stamp="$prefix/.quarzik-prefix-ready"
wanted="$(wine --version 2>/dev/null) $(cat "$here/settings.reg" "$0" | md5sum)"
ready() { [ "$(cat "$stamp" 2>/dev/null)" = "$wanted" ]; }
ready && exit 0

# Two builds sharing a prefix (ctest -j) must not both create it.
mkdir -p "$(dirname "$prefix")"
exec 9>"$prefix.lock"
flock 9
ready && exit 0

rm -rf "$prefix"
export WINEPREFIX="$prefix" WINEARCH=win64 WINEDEBUG=-all
# No Mono or Gecko installer: they cost time, try the network and nothing here needs them.
export WINEDLLOVERRIDES="mscoree,mshtml="
unset DISPLAY WAYLAND_DISPLAY
log="$prefix.log"
: >"$log"

wine wineboot -i >>"$log" 2>&1 </dev/null
# A fresh prefix lists only the fonts in its own Fonts folder.
cp /usr/share/wine/fonts/* "$prefix/drive_c/windows/Fonts/"
wine regedit /S "Z:${here//\//\\}\\settings.reg" >>"$log" 2>&1 </dev/null
wineserver -w

echo "$wanted" >"$stamp"
