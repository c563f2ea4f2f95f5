#!/usr/bin/env bash
# Writes the notices that quarzik.exe owes the code linked into it statically, from
# the copyright file of the installed mingw-w64 runtime package (Debian's
# machine-readable format): the parts for the C run-time (mingw-w64-crt) and
# winpthreads, with the licence texts they name.
#     runtime-notices.sh COPYRIGHT OUTPUT
# GCC's run-time libraries, linked in too, are under the GCC Runtime Library
# Exception, which asks for no notice.
set -euo pipefail
[ $# -eq 2 ] || { echo "usage: $0 COPYRIGHT OUTPUT" >&2; exit 2; }
copyright="$1" output="$2"
[ -r "$copyright" ] || { echo "no $copyright (Debian package mingw-w64-x86-64-dev)" >&2; exit 1; }
{
    cat <<'HEAD'
quarzik.exe contains parts of the mingw-w64 runtime, linked into it: its C run-time
start-up and library code (mingw-w64-crt) and its POSIX threads library
(winpthreads). Their copyright notices and licences follow, as Debian's mingw-w64
packages state them. GCC's run-time libraries, also linked in, are covered by the
GCC Runtime Library Exception, which asks for no notice.

HEAD
    awk '
        # A paragraph at a time: a Files paragraph of the run-time or winpthreads
        # (not their tests), or the one for the whole source; then the licence
        # paragraphs that the chosen ones name.
        function flush() {
            if (text == "") return
            if (files != "") {
                n = split(files, pattern, " ")
                take = 0
                for (i = 1; i <= n; i++)
                    if (pattern[i] == "*" || pattern[i] ~ /^mingw-w64-crt\// ||
                        (pattern[i] ~ /^mingw-w64-libraries\/winpthreads\// && pattern[i] !~ /tests_pthread/))
                        take = 1
                if (take) {
                    chosen = chosen text "\n"
                    m = split(license, names, / (and|or) /)
                    for (i = 1; i <= m; i++) wanted[names[i]] = 1
                }
            } else if (license != "") {
                standalone[license] = text
                order[++licenses] = license
            }
            text = files = license = ""; infiles = 0
        }
        /^[[:space:]]*$/ { flush(); next }
        /^Files:/ { files = substr($0, 7); infiles = 1 }
        /^[ \t]/ && infiles { files = files " " $0 }
        /^[A-Z][A-Za-z-]*:/ && !/^Files:/ { infiles = 0 }
        /^License:/ { license = substr($0, 10); sub(/^[ \t]+/, "", license); sub(/[ \t]+$/, "", license) }
        { text = text $0 "\n" }
        END {
            flush()
            printf "%s", chosen
            for (i = 1; i <= licenses; i++)
                if (order[i] in wanted) printf "%s\n", standalone[order[i]]
        }' "$copyright"
} >"$output"
