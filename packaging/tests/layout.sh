#!/bin/sh
# What a plain install puts in place: the program, its desktop entry, its AppStream
# file, the icon in three sizes and the manual page, and nothing else; and the files
# name each other correctly.
set -eu
prefix=$1 bindir=$2 datadir=$3 mandir=$4
id=io.github.quarzik.Quarzik
fail() { echo "FAIL: $*" >&2; exit 1; }
cd "$prefix"

expected=$(printf '%s\n' "$bindir/quarzik" "$datadir/applications/$id.desktop" \
    "$datadir/metainfo/$id.metainfo.xml" "$mandir/man1/quarzik.1.gz" \
    "$datadir/icons/hicolor/32x32/apps/$id.png" "$datadir/icons/hicolor/48x48/apps/$id.png" \
    "$datadir/icons/hicolor/64x64/apps/$id.png" | sort)
actual=$(find . ! -type d | sed 's|^\./||' | sort)
if [ "$expected" != "$actual" ]; then
    printf 'expected:\n%s\ninstalled:\n%s\n' "$expected" "$actual" >&2
    fail "the installed files differ"
fi

[ -x "$bindir/quarzik" ] || fail "the program is not executable"
! readelf -d "$bindir/quarzik" | grep -E 'R(UN)?PATH' || fail "the program keeps a run path"

for size in 32 48 64; do
    file "$datadir/icons/hicolor/${size}x${size}/apps/$id.png" | grep -q "PNG image data, $size x $size, 8-bit/color RGBA" ||
        fail "the ${size}x${size} icon is not a ${size}x${size} PNG with transparency"
done
gzip -t "$mandir/man1/quarzik.1.gz" || fail "the manual page is not a valid gzip file"

desktop="$datadir/applications/$id.desktop"
key() { sed -n "s/^$1=//p" "$desktop"; }
[ "$(key Exec)" = quarzik ] || fail "the desktop entry does not start the installed program"
[ "$(key Icon)" = "$id" ] || fail "the desktop entry names another icon"
# The window's WM_CLASS class is the executable's name; the desktop matches them up by it.
[ "$(key StartupWMClass)" = quarzik ] || fail "the desktop entry expects another window class"
grep -q "<launchable type=\"desktop-id\">$id.desktop</launchable>" "$datadir/metainfo/$id.metainfo.xml" ||
    fail "the AppStream file does not launch the installed desktop entry"
grep -q "<id>$id</id>" "$datadir/metainfo/$id.metainfo.xml" || fail "the AppStream file has another id"
