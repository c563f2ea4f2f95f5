#!/usr/bin/env bash
# Generates the German locale (de_DE.UTF-8) into DIR, for the decimal-comma tests to
# run with LOCPATH=DIR: few machines have it generated, and without it the C library
# stays in the C locale and writes a point whatever LC_ALL says, so a number text
# built with the C library's formatting would show a point only on a real German
# desktop. Fails unless the C library then writes numbers with a comma.
#     decimal-comma-locale.sh DIR
set -euo pipefail
dir="$1"
name=de_DE.UTF-8
sources=/usr/share/i18n/locales/de_DE
[ -f "$sources" ] || { echo "no $sources: the German locale cannot be generated (Debian package locales)" >&2; exit 1; }
rm -rf "$dir"
mkdir -p "$dir"
# localedef warns about the locale's own sources (exit code 1) and still writes it.
code=0
localedef --no-archive -i de_DE -f UTF-8 "$dir/$name" || code=$?
[ "$code" -le 1 ] || { echo "localedef failed ($code)" >&2; exit 1; }
point="$(LOCPATH="$dir" LC_ALL="$name" locale decimal_point)"
[ "$point" = "," ] || { echo "with LOCPATH=$dir and LC_ALL=$name the C library's decimal point is '$point', wanted ','" >&2; exit 1; }
echo "$name generated in $dir"
