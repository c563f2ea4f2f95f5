#!/usr/bin/env bash
# The own-code link of cmake/BuildFlags.cmake as others build the program: the fault
# path (own-code-link/) built from a copy of cmake/ at a path with a comma and a space,
# with link-time optimisation as CMake's option gives it and as a packager's flags do
# (Debian's, from dpkg-buildflags) and in GCC's single partition; the script's change
# relinks every program, those in subfolders too; and a build whose objects the
# script does not know (a unity build) fails to link, saying so.
#     own-code-link.sh SOURCE-DIR WORK-DIR
set -euo pipefail
source="$1"
work="$2"
files="$work/build files, copied"
rm -rf "$work"
mkdir -p "$files"
cp -r "$source/cmake/." "$files/"
if ! command -v dpkg-buildflags >/dev/null; then
    echo "SKIP: no dpkg-buildflags for a packager's flags (Debian package dpkg-dev)"
    exit 77
fi

status=0
fail() {
    echo "FAIL: $*"
    status=1
}
# build NAME [cmake options...]: configures and builds into $work/NAME; its output in $work/NAME.log.
build() {
    local name="$1"
    shift
    cmake -S "$source/tests/linux/own-code-link" -B "$work/$name" -DQUARZIK_SOURCE="$source" \
        -DQUARZIK_BUILD_FILES="$files" "$@" >"$work/$name.log" 2>&1 &&
        cmake --build "$work/$name" >>"$work/$name.log" 2>&1
}

# with_lto NAME DESCRIPTION [cmake options...]: one way of linking with link-time
# optimisation: the program built there was compiled for it, and its handler's fault
# came back as the message.
with_lto() {
    local name="$1" description="$2"
    shift 2
    if ! build "$name" "$@"; then
        fail "with $description it did not build:"
        cat "$work/$name.log"
        return
    fi
    grep -q -- "-flto" "$work/$name/CMakeFiles/own_code_link.dir/flags.make" || fail "$name compiled without -flto"
    "$work/$name/own_code_link" || fail "$name: the handler's fault was not translated"
}
# The ways of linking. GCC's final compilation hands the linker one object per
# partition, or with a single partition one object named otherwise (OwnCode.ld).
export DEB_BUILD_MAINT_OPTIONS="hardening=+all optimize=+lto"
with_lto lto-cmake "CMake's link-time optimisation" \
    -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_INTERPROCEDURAL_OPTIMIZATION=ON
with_lto lto-one-partition "link-time optimisation in a single partition" \
    -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_INTERPROCEDURAL_OPTIMIZATION=ON \
    -DCMAKE_CXX_FLAGS=-flto-partition=none -DCMAKE_EXE_LINKER_FLAGS=-flto-partition=none
grep -q -- "-flto-partition=none" "$work/lto-one-partition/CMakeFiles/own_code_link.dir/link.txt" ||
    fail "lto-one-partition linked without -flto-partition=none"
with_lto lto-packager "a packager's flags" -DCMAKE_BUILD_TYPE=None \
    "-DCMAKE_CXX_FLAGS=$(dpkg-buildflags --get CXXFLAGS)" "-DCMAKE_EXE_LINKER_FLAGS=$(dpkg-buildflags --get LDFLAGS)"

# A change of the script relinks every program of the build, in every folder.
programs=("$work/lto-cmake/own_code_link" "$work/lto-cmake/subfolder/own_code_link_in_subfolder")
touch "$work/before-the-change"
echo "/* changed */" >>"$files/OwnCode.ld"
if ! cmake --build "$work/lto-cmake" >"$work/relink.log" 2>&1; then
    fail "the build after a change of OwnCode.ld failed"
else
    for program in "${programs[@]}"; do
        [ "$program" -nt "$work/before-the-change" ] || fail "a change of OwnCode.ld did not relink $program"
    done
fi

if build unity -DCMAKE_UNITY_BUILD=ON; then
    fail "a unity build linked, its own code not set apart"
elif ! grep -q "OwnCode.ld: no code of the program's own was found" "$work/unity.log"; then
    fail "a unity build did not link, but not for the script's reason:"
    cat "$work/unity.log"
fi

[ $status -eq 0 ] && echo "PASS: faults translated with link-time optimisation (CMake's, in one partition, a packager's) from a path with a comma; the script relinks every program; a unity build is refused"
exit $status
