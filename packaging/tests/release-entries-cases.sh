#!/bin/sh
# release-entries.sh itself, on small records of a release: the day a changelog entry
# was written is the day as written, in its writer's zone, whatever it is in UTC,
# and the AppStream entry and the manual page must name that day.
#     release-entries-cases.sh RELEASE-ENTRIES
set -eu
check=$1
dir=$(mktemp -d)
trap 'rm -rf "$dir"' EXIT
status=0

# case NAME CHANGELOG-TIME APPSTREAM-DAY MANPAGE-DAY EXPECTED: EXPECTED is a piece of
# the line release-entries.sh prints.
case_() {
    name=$1 time=$2 appstream_day=$3 man_day=$4 expected=$5
    cat >"$dir/metainfo.xml" <<XML
<releases>
  <release version="1.2.3" date="$appstream_day">
  </release>
  <release version="1.2.2" date="2020-01-01">
  </release>
</releases>
XML
    printf 'quarzik (1.2.3-1) unstable; urgency=medium\n\n  * A release.\n\n -- A Maintainer <a@example.org>  %s\n' \
        "$time" >"$dir/changelog"
    printf '.TH QUARZIK 1 %s "Quarzik 1.2.3" "User Commands"\n' "$man_day" >"$dir/quarzik.1"
    output=$(sh "$check" 1.2.3 1.2.3-1 "$dir/metainfo.xml" "$dir/changelog" "$dir/quarzik.1" 2>&1) || true
    case "$output" in
    *"$expected"*) ;;
    *)
        echo "FAIL: $name: wanted '$expected', got: $output"
        status=1
        ;;
    esac
}

case_ "noon in UTC" "Tue, 15 Dec 2026 12:00:00 +0000" 2026-12-15 2026-12-15 "PASS"
case_ "00:30 an hour east of UTC, the day before in UTC" \
    "Wed, 16 Dec 2026 00:30:00 +0100" 2026-12-16 2026-12-16 "PASS"
case_ "23:30 five hours west of UTC, the day after in UTC" \
    "Tue, 15 Dec 2026 23:30:00 -0500" 2026-12-15 2026-12-15 "PASS"
case_ "the AppStream entry a day later" \
    "Tue, 15 Dec 2026 12:00:00 +0000" 2026-12-16 2026-12-15 "dated '2026-12-16' in metainfo.xml and 2026-12-15"
case_ "the manual page of the release before" \
    "Tue, 15 Dec 2026 12:00:00 +0000" 2026-12-15 2020-01-01 "the manual page is dated '2020-01-01'"
case_ "no time in the trailer" "" 2026-12-15 2026-12-15 "has no readable time"
case_ "a time that is no time" "Tue, 45 Dec 2026 12:00:00 +0000" 2026-12-15 2026-12-15 "has no readable time"

[ $status -eq 0 ] && echo "PASS: release-entries.sh judges every case as it should"
exit $status
