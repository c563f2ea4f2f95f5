# Shared by the commands in scripts/: sourced, not run.
set -euo pipefail

ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
JOBS="$(nproc)"
# The test harnesses' Python modules live in the source tree: no bytecode beside them.
export PYTHONDONTWRITEBYTECODE=1

# packages_of GROUP...: the packages scripts/packages.txt lists under those groups.
packages_of() {
    awk -v groups=" $* " '
        /^\[.*\]$/ { group = substr($0, 2, length($0) - 2); known[group] = 1; next }
        /^#/ || /^[[:space:]]*$/ { next }
        index(groups, " " group " ") { print }
        END {
            n = split(groups, asked, " ")
            for (i = 1; i <= n; i++)
                if (!(asked[i] in known)) { print "no group " asked[i] " in packages.txt" > "/dev/stderr"; exit 1 }
        }' "$ROOT/scripts/packages.txt"
}

# not_installed PACKAGE...: those of the packages that this machine lacks.
not_installed() {
    local package
    for package in "$@"; do
        dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q 'ok installed' || echo "$package"
    done
}

# not_in_archive PACKAGE...: those of the packages that apt's lists offer no version of.
not_in_archive() {
    apt-cache policy "$@" 2>/dev/null | awk -v asked=" $* " '
        /^[^ ].*:$/ { name = substr($0, 1, length($0) - 1); next }
        $1 == "Candidate:" && $2 != "(none)" { offered[name] = 1 }
        END { n = split(asked, names, " "); for (i = 1; i <= n; i++) if (!(names[i] in offered)) print names[i] }'
}

# ensure_packages GROUP...: installs whatever those groups of scripts/packages.txt
# list and the machine lacks; without root, prints the line that would. apt's package
# lists are read anew once a run, before the first install. A package the archive
# does not have today (a release in the making drops some for a while) is named and
# left out, and the others are installed all the same: only what needs it fails, and
# says so by name.
lists_read=""
ensure_packages() {
    local wanted missing lacking
    wanted="$(packages_of "$@")"
    mapfile -t missing < <(not_installed $wanted)
    [ ${#missing[@]} -eq 0 ] && return 0
    if [ "$(id -u)" -ne 0 ]; then
        echo "Quarzik needs these Debian packages. Install them with:" >&2
        echo "  sudo apt-get install --no-install-recommends ${missing[*]}" >&2
        exit 1
    fi
    [ -n "$lists_read" ] || apt-get update -qq
    lists_read=yes
    lacking="$(not_in_archive "${missing[@]}")"
    if [ -n "$lacking" ]; then
        echo "Not in the Debian archive today, not installed: $(echo $lacking)" >&2
        mapfile -t missing < <(printf '%s\n' "${missing[@]}" | grep -vxF "$lacking")
        [ ${#missing[@]} -gt 0 ] || return 0
    fi
    echo "Installing: ${missing[*]}"
    DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
}

# configure DIR [cmake options...] and compile DIR: each non-zero when it fails, also
# where the caller tests the result (and errexit does not apply inside).
configure() {
    local dir="$1"
    shift
    cmake -S "$ROOT" -B "$dir" "$@" >/dev/null
}
compile() {
    cmake --build "$1" -j "$JOBS"
}

# configure_and_build DIR [cmake options...]: both, non-zero when either fails.
configure_and_build() {
    configure "$@" && compile "$1"
}
