#!/bin/sh
# Installs the build into an empty prefix, as `cmake --install --prefix` does for a user.
set -eu
cmake=$1 build=$2 prefix=$3
rm -rf "$prefix"
"$cmake" --install "$build" --prefix "$prefix" >/dev/null
