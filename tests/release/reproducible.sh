#!/usr/bin/env bash
# Two builds of the same sources in two folders of different names and depths give
# the same release files, byte for byte, and each SHA256SUMS checks.
#     reproducible.sh SOURCE WORKDIR
# The sources are the checkout's files as they are now, committed or not; the time
# of the release is the last commit's, as scripts/package takes it.
set -euo pipefail
source="$1" work="$2"
rm -rf "$work"
export SOURCE_DATE_EPOCH="${SOURCE_DATE_EPOCH:-$(git -C "$source" log -1 --format=%ct)}"
copies=("$work/a/quarzik" "$work/second/folder/quarzik-copy")
for copy in "${copies[@]}"; do
    mkdir -p "$copy"
    (cd "$source" && git ls-files -z --cached --others --exclude-standard |
        while IFS= read -r -d '' file; do [ -e "$file" ] && printf '%s\0' "$file"; done |
        xargs -0 cp --parents -t "$copy")
    "$copy/scripts/package" >"$copy.log" 2>&1 || { tail -n 40 "$copy.log"; echo "FAIL: scripts/package in $copy"; exit 1; }
done

status=0
first="${copies[0]}/dist" second="${copies[1]}/dist"
(cd "$first" && sha256sum --check --strict SHA256SUMS) || status=1
for file in "$first"/*; do
    name="$(basename "$file")"
    if cmp "$file" "$second/$name"; then
        echo "same: $name ($(stat -c %s "$file") bytes)"
    else
        echo "FAIL: $name differs between the two builds"
        status=1
    fi
done
[ "$(ls "$first" | wc -l)" -eq 4 ] || { echo "FAIL: expected four files in dist: $(ls "$first")"; status=1; }
exit $status
