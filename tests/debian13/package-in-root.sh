#!/bin/sh
# Run inside the Debian 13 root by debian13.sh: installs the package with apt, as a
# user would, drives the installed /usr/bin/quarzik on a virtual X server with the
# X11 scenarios, removes the package with apt and checks that nothing of it is left.
#
#   package-in-root.sh DEB SCENARIOS-PY
set -eu

deb=$1 scenarios=$2
PROGRAM=/usr/bin/quarzik
# Its window at the designed place, the clock rate, the CPU ticks, and every density
# a desktop can state, each window closed through the window manager with exit code 0.
SCENARIOS="window_placement cpu_ticks_by_mouse densities"
SCENARIO_TIMEOUT=300
# What apt and dpkg keep of their own work, and what this test and the build use.
NOT_COMPARED='^/(build|ccache|kernel-cache|root|tmp|run|var/(cache|lib/apt|lib/dpkg|log|tmp))(/|$)'

fail() {
    echo "FAILED: $*" >&2
    exit 1
}

files() {
    find / -xdev -print | grep -Ev "$NOT_COMPARED" | sort
}

files >/tmp/before.txt
apt-get install -y "$deb" || fail "apt-get install $deb failed"
[ -x "$PROGRAM" ] || fail "the package installed no $PROGRAM"
dpkg-query -L quarzik >/tmp/package-files.txt

for scenario in $SCENARIOS; do
    timeout -k 10 "$SCENARIO_TIMEOUT" python3 "$scenarios" "$PROGRAM" "$scenario" ||
        fail "the installed $PROGRAM failed the scenario $scenario"
done

apt-get remove -y quarzik || fail "apt-get remove quarzik failed"
status="$(dpkg-query -W -f='${db:Status-Status}' quarzik 2>/dev/null || true)"
[ -z "$status" ] || [ "$status" = not-installed ] || fail "after apt-get remove, dpkg says quarzik is $status"
left=""
while IFS= read -r path; do
    if [ -e "$path" ] && [ ! -d "$path" ]; then left="$left $path"; fi
done </tmp/package-files.txt
[ -z "$left" ] || fail "apt-get remove left the package's files:$left"
files >/tmp/after.txt
diff -u /tmp/before.txt /tmp/after.txt ||
    fail "the root's files after installing and removing the package differ from those before (above)"
echo "installed, started and removed without a trace: $(basename "$deb")"
