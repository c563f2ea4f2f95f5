#!/usr/bin/env bash
# Makes the Windows downloads from a built quarzik.exe: the portable zip and the
# installer, both byte for byte the same for the same inputs.
#     make-release.sh EXE VERSION OUTDIR
# writes OUTDIR/quarzik-VERSION/ (the staged files), OUTDIR/quarzik-VERSION-win64.zip
# and OUTDIR/quarzik-VERSION-setup.exe. Every file time is SOURCE_DATE_EPOCH, which
# must be set. Needs zip and nsis (makensis). NOTICES.txt carries the notices of the
# mingw-w64 runtime linked into the program, from the installed runtime package's
# copyright file (MINGW_COPYRIGHT, by default Debian's).
set -euo pipefail
[ $# -eq 3 ] || { echo "usage: $0 EXE VERSION OUTDIR" >&2; exit 2; }
exe="$1" version="$2"
mkdir -p "$3"
out="$(realpath "$3")"
: "${SOURCE_DATE_EPOCH:?must be set: the time every file of the release carries}"
here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
export TZ=UTC LC_ALL=C
umask 022

name="quarzik-$version"
stage="$out/$name"
rm -rf "$stage" "$out/$name-win64.zip" "$out/$name-setup.exe"
mkdir -p "$stage"
cp "$exe" "$stage/quarzik.exe"
# Text files for Windows have CR LF line ends.
crlf() { sed 's/\r$//; s/$/\r/' "$1" >"$2"; }
crlf "$here/../../LICENSE" "$stage/LICENSE.txt"
"$here/runtime-notices.sh" "${MINGW_COPYRIGHT:-/usr/share/doc/mingw-w64-x86-64-dev/copyright}" "$stage/NOTICES.tmp"
crlf "$stage/NOTICES.tmp" "$stage/NOTICES.txt"
rm "$stage/NOTICES.tmp"
sed "s/@VERSION@/$version/g" "$here/README.txt" >"$stage/README.tmp"
crlf "$stage/README.tmp" "$stage/README.txt"
rm "$stage/README.tmp"
chmod 0644 "$stage"/*
chmod 0755 "$stage" "$stage/quarzik.exe"
touch -h -d "@$SOURCE_DATE_EPOCH" "$stage" "$stage"/*

# The zip: names in a fixed order, no directory entries, no extra fields with
# owners or further times (-X); the times are the files' pinned ones.
(cd "$out" && find "$name" -type f | sort | zip -q -X -D "$name-win64.zip" -@)

# makensis records each file's time in the installer (which gives it to the
# installed file); the stub and everything else it writes is fixed.
(cd "$here" && makensis -V2 -INPUTCHARSET UTF8 \
    "-DVERSION=$version" "-DSTAGE=$stage" "-DOUTFILE=$out/$name-setup.exe" \
    quarzik.nsi)
touch -d "@$SOURCE_DATE_EPOCH" "$out/$name-win64.zip" "$out/$name-setup.exe"
