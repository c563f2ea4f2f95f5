#!/usr/bin/env bash
# The program as a packager builds it, with link-time optimisation (CMake's option and
# Debian's flags from dpkg-buildflags, hardening included), started on a virtual X
# server until it shows its first figure: link-time optimisation makes the code anew
# at the link, where the program's way of reaching the toolkit's data and functions
# is decided, and a wrong one crashes it as it starts. Only the program is built,
# through the compiler cache when there is one.
#     packaged-lto.sh SOURCE-DIR WORK-DIR PYTHON SCENARIOS
set -euo pipefail
source="$1" work="$2" python="$3" scenarios="$4"
if ! command -v dpkg-buildflags >/dev/null; then
    echo "SKIP: no dpkg-buildflags for a packager's flags (Debian package dpkg-dev)"
    exit 77
fi
rm -rf "$work"
mkdir -p "$work/run"
export DEB_BUILD_MAINT_OPTIONS="hardening=+all optimize=+lto"
launcher=()
! command -v ccache >/dev/null || launcher=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache)
if ! { CXXFLAGS="$(dpkg-buildflags --get CXXFLAGS)" LDFLAGS="$(dpkg-buildflags --get LDFLAGS)" \
    cmake -S "$source" -B "$work/build" -DCMAKE_BUILD_TYPE=None -DCMAKE_INTERPROCEDURAL_OPTIMIZATION=ON \
        -DBUILD_TESTING=OFF "${launcher[@]}" &&
    cmake --build "$work/build" --target quarzik -j "$(nproc)"; } >"$work/build.log" 2>&1; then
    cat "$work/build.log"
    echo "FAIL: the program did not build with a packager's link-time optimisation"
    exit 1
fi
grep -q -- "-flto" "$work/build/window/CMakeFiles/quarzik.dir/flags.make" || {
    echo "FAIL: the program was compiled without -flto"
    exit 1
}
# The scenario that starts the program and waits for the clock rate (with the frame
# where it was designed all along).
cd "$work/run"
"$python" "$scenarios" "$work/build/quarzik" window_placement
