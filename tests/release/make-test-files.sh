#!/usr/bin/env bash
# The Windows release files the tests install: those of the version under test, and
# those of a higher test version whose quarzik.exe differs (by a trailing line that
# Windows does not load), so that an upgrade shows which file it left.
#     make-test-files.sh EXE VERSION NEXT-VERSION OUTDIR
set -euo pipefail
exe="$1" version="$2" next="$3" out="$4"
make_release="$(dirname "${BASH_SOURCE[0]}")/../../packaging/windows/make-release.sh"
export SOURCE_DATE_EPOCH="${SOURCE_DATE_EPOCH:-$(stat -c %Y "$exe")}"
rm -rf "$out"
mkdir -p "$out"
"$make_release" "$exe" "$version" "$out"
cp "$exe" "$out/next.exe"
printf 'test build %s\n' "$next" >>"$out/next.exe"
"$make_release" "$out/next.exe" "$next" "$out"
ls -l "$out"
