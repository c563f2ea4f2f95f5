#!/bin/sh
# The records of the releases kept in the source tree, the AppStream <release>
# entries and the Debian changelog, are written by hand, one entry per release; the
# newest entry of each must be the project's version (a release needs both), and
# the two must agree on its day, as must the manual page built from them.
#     release-entries.sh VERSION DEB-VERSION METAINFO CHANGELOG MANPAGE
set -eu
version=$1 deb_version=$2 metainfo=$3 changelog=$4 manpage=$5
status=0
fail() { echo "FAIL: $*"; status=1; }

# The AppStream file: the highest of the <release version="..."> entries.
releases=$(sed -n 's/.*<release\( [^>]*\)>.*/\1/p' "$metainfo")
newest=$(printf '%s\n' "$releases" | sed -n 's/.* version="\([^"]*\)".*/\1/p' | sort -V | tail -n 1)
newest_date=$(printf '%s\n' "$releases" | grep -F " version=\"$newest\"" | sed -n 's/.* date="\([^"]*\)".*/\1/p')
[ "$newest" = "$version" ] ||
    fail "the newest release in $(basename "$metainfo") is '$newest', the project's version is $version: add its <release> entry"

# The changelog: its first entry is its newest.
entry=$(sed -n '1s/^quarzik (\([^)]*\)).*/\1/p' "$changelog")
# Its trailer line: " -- " the maintainer, two spaces and the time.
entry_time=$(sed -n '/^ -- /{s/^ -- .*  \(.*\)$/\1/p;q}' "$changelog")
[ "$entry" = "$deb_version" ] ||
    fail "the newest entry of $(basename "$changelog") is '$entry', the package's version is $deb_version: add its entry at the top"

# The day as written, in the writer's zone ("Wed, 16 Dec 2026 00:30:00 +0100" is the
# 16th, though still the 15th in UTC): the day the AppStream entry names too.
entry_day=$(printf '%s\n' "$entry_time" |
    sed -n 's/^[A-Z][a-z][a-z], \([0-9]\{1,2\} [A-Z][a-z][a-z] [0-9]\{4\}\) [0-9:]\{8\} [+-][0-9]\{4\}$/\1/p')
# The manual page's date: the third field of its .TH line.
man_date=$(sed -n 's/^\.TH [^ ]* [^ ]* \([^ ]*\) .*/\1/p' "$manpage")

if [ $status -eq 0 ]; then
    if [ -z "$entry_day" ] || ! date -d "$entry_time" >/dev/null 2>&1 ||
        ! entry_date=$(date -u -d "$entry_day" +%F 2>/dev/null); then
        fail "the newest entry of $(basename "$changelog") has no readable time: '$entry_time'"
    elif [ "$entry_date" != "$newest_date" ]; then
        fail "$version is dated '$newest_date' in $(basename "$metainfo") and $entry_date in $(basename "$changelog")"
    elif [ "$man_date" != "$entry_date" ]; then
        fail "the manual page is dated '$man_date', the newest release $entry_date"
    fi
fi
[ $status -eq 0 ] && echo "PASS: $version is the newest release of both records, dated $newest_date"
exit $status
