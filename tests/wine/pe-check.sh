#!/usr/bin/env bash
# Checks what the Windows executable promises the system: a window program (no
# console), loaded at a random address from the whole 64-bit range, data never
# executed, nothing imported but the system's own DLLs, and its own code in a
# section the loader maps as code.
#     pe-check.sh OBJDUMP EXE
set -euo pipefail
objdump="$1"
exe="$2"
headers="$("$objdump" -p "$exe")"
status=0
for wanted in "(Windows GUI)" HIGH_ENTROPY_VA DYNAMIC_BASE NX_COMPAT; do
    if ! grep -qF "$wanted" <<<"$headers"; then
        echo "FAIL: $exe lacks $wanted"
        status=1
    fi
done
# The oldest Windows it is made for, stated where the loader reads it, and no link
# time (a rebuild gives the same bytes).
for field in MajorOSystemVersion MinorOSystemVersion MajorSubsystemVersion MinorSubsystemVersion; do
    want=0
    case "$field" in Major*) want=10 ;; esac
    if ! grep -qE "^$field[[:space:]]+$want\$" <<<"$headers"; then
        echo "FAIL: $exe has $(grep "^$field" <<<"$headers" || echo "no $field"), wanted $want"
        status=1
    fi
done
linked="$(TZ=UTC "$objdump" -p "$exe" | grep '^Time/Date')"
if ! grep -qE '[[:space:]]Thu Jan  1 00:00:00 1970$' <<<"$linked"; then
    echo "FAIL: $exe carries a link time: $linked"
    status=1
fi
# What every Windows since 10 has in System32; anything else would have to ship beside it.
system_dlls='^(ADVAPI32|GDI32|KERNEL32|msvcrt|USER32)\.dll$'
while read -r dll; do
    if ! grep -qiE "$system_dlls" <<<"$dll"; then
        echo "FAIL: $exe imports $dll, which is not a system DLL"
        status=1
    fi
done < <(sed -n 's/^[[:space:]]*DLL Name: //p' <<<"$headers")
# The program's own code in a section of its own (cmake/OwnCode.ld), which the loader
# maps as code, executable and read-only, where the image's section alignment lets it.
here="$(dirname "$0")"
if ! PYTHONPATH="$here:$here/../harness" python3 - "$exe" <<'EOF'
import sys
from peimage import SCN_CODE, SCN_EXECUTE, SCN_READ, SCN_WRITE, section_table
alignment, sections = section_table(sys.argv[1])
found = [s for s in sections if s[0] == ".owncode"]
if len(found) != 1:
    sys.exit(f"FAIL: {sys.argv[1]} has {len(found)} sections .owncode")
name, address, size, characteristics = found[0]
wanted = SCN_CODE | SCN_EXECUTE | SCN_READ
problems = [what for what, bad in (
    ("is empty", size == 0),
    (f"has characteristics {characteristics:#010x}, wanted code, execute and read, not write",
     characteristics & (wanted | SCN_WRITE) != wanted),
    (f"starts at {address:#x}, not at the image's section alignment {alignment:#x}", address % alignment != 0),
) if bad]
for problem in problems:
    print(f"FAIL: {sys.argv[1]}'s section .owncode {problem}")
sys.exit(1 if problems else 0)
EOF
then
    status=1
fi
[ $status -eq 0 ] && echo "PASS: $(grep -c 'DLL Name' <<<"$headers") system DLLs imported; GUI, ASLR (high entropy), DEP; Windows 10; no link time; own code executable, read-only, aligned"
exit $status
