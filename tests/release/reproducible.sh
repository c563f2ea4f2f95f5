#!/usr/bin/env bash
# Two builds of the release in two folders of different names and depths give the
# same files, byte for byte, and each SHA256SUMS checks.
#     reproducible.sh SOURCE WORKDIR QUARZIK.EXE VERSION
# The sources are the checkout's files as they are now, committed or not; the time
# of the release is the last commit's, as scripts/package takes it. The two builds
# are of the Debian package, whose debug information and build ID are where a build
# path or a time would show. The Windows zip and installer are made in each folder
# from the one QUARZIK.EXE given (the program is built with the same path mapping).
set -euo pipefail
source="$1" work="$2" exe="$3" version="$4"
# The copies are of what git sees of the checkout (a copy of the files, such as the
# Debian 13 root's, has no git to ask).
git -C "$source" rev-parse --show-toplevel >/dev/null 2>&1 ||
    { echo "SKIPPED: $source is not a git checkout, whose files the two builds copy"; exit 77; }
rm -rf "$work"
export SOURCE_DATE_EPOCH="${SOURCE_DATE_EPOCH:-$(git -C "$source" log -1 --format=%ct)}"
# Each build compiles every file itself: a compiler cache could hand the second the
# first one's objects.
export CCACHE_DISABLE=1
copies=("$work/a/quarzik" "$work/second/folder/quarzik-copy")
for copy in "${copies[@]}"; do
    mkdir -p "$copy"
    (cd "$source" && git ls-files -z --cached --others --exclude-standard |
        while IFS= read -r -d '' file; do [ -e "$file" ] && printf '%s\0' "$file"; done |
        xargs -0 cp --parents -t "$copy")
    "$copy/scripts/package" --here deb >"$copy.log" 2>&1 || { tail -n 40 "$copy.log"; echo "FAIL: scripts/package in $copy"; exit 1; }
    "$copy/packaging/windows/make-release.sh" "$exe" "$version" "$copy/windows-release" >>"$copy.log" 2>&1 ||
        { tail -n 40 "$copy.log"; echo "FAIL: make-release.sh in $copy"; exit 1; }
done

status=0
first="${copies[0]}" second="${copies[1]}"
(cd "$first/dist" && sha256sum --check --strict SHA256SUMS) || status=1
[ "$(ls "$first/dist" | wc -l)" -eq 2 ] || { echo "FAIL: more in dist than the .deb and SHA256SUMS: $(ls "$first/dist")"; status=1; }
for name in "dist/quarzik_$version-1_amd64.deb" dist/SHA256SUMS \
    "windows-release/quarzik-$version-win64.zip" "windows-release/quarzik-$version-setup.exe"; do
    file="$first/$name"
    [ -f "$file" ] || { echo "FAIL: no $name"; status=1; continue; }
    if cmp "$file" "$second/$name"; then
        echo "same: $name ($(stat -c %s "$file") bytes)"
    else
        echo "FAIL: $name differs between the two builds"
        status=1
    fi
done
exit $status
