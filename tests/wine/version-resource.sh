#!/usr/bin/env bash
# Checks the version the Windows executable states in its version resource (what
# Explorer's properties and the installer's records show): the four numbers and the
# two texts are those of the version given, the project's; or those of the version
# the resources were compiled for, read from their object file.
#     version-resource.sh WINDRES EXE-OR-OBJECT VERSION
set -euo pipefail
windres="$1" exe="$2" version="$3"
# windres reads the resources back out of a linked program, as resource-script text.
script="$("$windres" --input-format=coff --output-format=rc --input "$exe")"
numbers="${version//./, }, 0"
status=0
for key in FILEVERSION PRODUCTVERSION; do
    found="$(sed -n "s/^[[:space:]]*$key[[:space:]]\+//p" <<<"$script")"
    if [ "$found" != "$numbers" ]; then
        echo "FAIL: $exe has $key '${found:-none}', wanted '$numbers'"
        status=1
    fi
done
for key in FileVersion ProductVersion; do
    found="$(sed -n "s/^[[:space:]]*VALUE \"$key\", \"\(.*\)\"[[:space:]]*$/\1/p" <<<"$script")"
    if [ "$found" != "$version" ]; then
        echo "FAIL: $exe has $key '${found:-none}', wanted '$version'"
        status=1
    fi
done
[ $status -eq 0 ] && echo "PASS: $exe is version $version ($numbers)"
exit $status
