"""What the Windows program's own file says about where things are in it: a global's
or a function's address relative to the image's start (from its symbol table), a
class member's offset (from its debugging information), the headers the loader
maps first and their table of sections. A stripped build has no symbols nor
debugging information, and a scenario that needs them skips.
"""

import re
import shutil
import struct
import subprocess

from harness import Skip

TOOLS = ("x86_64-w64-mingw32-nm", "x86_64-w64-mingw32-objdump")


def _tool(name):
    path = shutil.which(name)
    if not path:
        raise Skip(f"no {name} to read the program's symbols with (binutils-mingw-w64-x86-64)")
    return path


def _output(tool, *args):
    return subprocess.run([_tool(tool), *args], capture_output=True, text=True, check=True).stdout


# A section's characteristics, as the loader reads them.
SCN_CODE = 0x00000020
SCN_EXECUTE = 0x20000000
SCN_READ = 0x40000000
SCN_WRITE = 0x80000000


def section_table(exe):
    """The image's section alignment, and each section's name, address relative to
    the image's start, size in memory and characteristics, from its headers."""
    with open(exe, "rb") as image:
        data = image.read()
    (pe_header,) = struct.unpack_from("<I", data, 0x3C)
    if data[pe_header:pe_header + 4] != b"PE\0\0":
        raise ValueError(f"{exe} is not a PE image")
    coff = pe_header + 4
    count, optional_size = struct.unpack_from("<H12xH", data, coff + 2)
    optional = coff + 20
    (alignment,) = struct.unpack_from("<I", data, optional + 32)
    sections = []
    for entry in range(optional + optional_size, optional + optional_size + 40 * count, 40):
        name, size, address, characteristics = struct.unpack_from("<8sII20xI", data, entry)
        sections.append((name.rstrip(b"\0").decode(), address, size, characteristics))
    return alignment, sections


class Image:
    def __init__(self, exe):
        self.exe = exe
        header = _output(TOOLS[1], "-p", exe)
        self.preferred_base = int(re.search(r"^ImageBase\s+([0-9a-fA-F]+)", header, re.M).group(1), 16)
        self.header_size = int(re.search(r"^SizeOfHeaders\s+([0-9a-fA-F]+)", header, re.M).group(1), 16)
        self._symbols = [line.split(maxsplit=2) for line in _output(TOOLS[0], "-C", exe).splitlines()]

    def headers(self):
        """The bytes the loader maps at the image's start."""
        with open(self.exe, "rb") as image:
            return image.read(self.header_size)

    def _named(self, name, kinds):
        found = [int(address, 16) for address, kind, symbol in (s for s in self._symbols if len(s) == 3)
                 if kind in kinds and re.fullmatch(rf"(?:\S+::)?{re.escape(name)}", symbol)]
        if len(found) != 1:
            raise Skip(f"the program's symbol table names no single {name} ({len(found)} found); "
                       "a stripped build cannot be tested this way")
        return found[0]

    def global_rva(self, name):
        """A global variable's address relative to the image's start."""
        return self._named(name, "bBdD") - self.preferred_base

    def function_rvas(self, name):
        """Where a function's code starts and where the next function's starts,
        relative to the image's start."""
        start = self._named(name, "tT")
        following = min(int(s[0], 16) for s in self._symbols
                        if len(s) == 3 and s[1] in "tT" and int(s[0], 16) > start)
        return start - self.preferred_base, following - self.preferred_base

    def member_offset(self, name):
        """The offset of the data member called name (in one class only) from its
        object's start, from the DWARF debugging information."""
        info = _output(TOOLS[1], "--dwarf=info", self.exe)
        offsets = re.findall(r"DW_TAG_member\)\n(?:\s+<[0-9a-f]+>\s+DW_AT_(?!data_member_location).*\n)*?"
                             rf"\s+<[0-9a-f]+>\s+DW_AT_name\s*:(?: \(.*\):)? {re.escape(name)}\s*\n"
                             r"(?:\s+<[0-9a-f]+>\s+DW_AT_(?!data_member_location).*\n)*?"
                             r"\s+<[0-9a-f]+>\s+DW_AT_data_member_location\s*: (\d+)", info)
        if len(set(offsets)) != 1:
            raise Skip(f"the program's debugging information gives no single offset of {name} ({offsets}); "
                       "a build without it cannot be tested this way")
        return int(offsets[0])
