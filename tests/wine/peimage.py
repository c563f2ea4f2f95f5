"""What the Windows program's own file says about where things are in it: a global's
or a function's address relative to the image's start (from its symbol table), a
class member's offset (from its debugging information), and the headers the loader
maps first. A stripped build says none of it, and a scenario that needs it skips.
"""

import re
import shutil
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
