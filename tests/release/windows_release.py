#!/usr/bin/python3
"""The Windows downloads as their user meets them, in Wine on a private X server: the
installer (silent install, the shortcut, the uninstall entry, upgrade, downgrade,
install and uninstall while the program runs, uninstall) and the portable zip. Each
scenario has a Wine prefix of its own (see tests/wine/winesession.py).

    windows_release.py SCENARIO --files DIR --version V --next-version W
                       --prefix TEMPLATE --reader EXE
        exit code 0 passed, 1 failed, 77 skipped
    windows_release.py --list

DIR holds what make-release.sh made for V and for the test version W, which is
higher and carries a different quarzik.exe.
"""

import hashlib
import os
import re
import struct
import subprocess
import sys
import zipfile

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, "..", "wine"))

from winesession import (  # noqa: E402
    MAIN_CAPTION, WINE_ENV, Failure, WineSession, run_in_wine_session, scenario_parser, wait_for)
from harness import RATE, absolute_paths, check, scenario_main  # noqa: E402 - on the path winesession gives

UNINSTALL_KEY = r"HKEY_CURRENT_USER\Software\Microsoft\Windows\CurrentVersion\Uninstall"
ENTRY_KEY = UNINSTALL_KEY + r"\Quarzik"
# The installer's own exit codes (packaging/windows/quarzik.nsi).
EXIT_NEWER_INSTALLED = 3
EXIT_RUNNING = 4
# Every run leaves the uninstaller's copy of itself in %TEMP% and asks for it to be
# deleted at the next start of Windows: the uninstaller cannot delete its own file.
NSIS_UNINSTALLER_COPY = re.compile(r"/Temp/~nsu\d*\.tmp(/Un\.exe)?$")
PENDING_RENAMES = '"PendingFileRenameOperations"='
# Wine's record of its display devices, written anew whenever its desktop starts; no
# per-user installer can write there. Wine 10 lists it under ControlSet001 as well as
# under its alias CurrentControlSet, and adds the monitor's own key under Enum\DISPLAY.
WINE_DISPLAY_STATE = re.compile(
    r"^HKEY_LOCAL_MACHINE\\(Hardware\\DEVICEMAP\\VIDEO|System\\(CurrentControlSet|ControlSet001)\\("
    r"Control\\(Video|DeviceClasses|ServiceCurrent|Class\\\{4D36E968-E325-11CE-BFC1-08002BE10318\})|"
    r"Enum\\DISPLAY|Hardware Profiles\\Current\\System))(\\|\||$)"
    r"|^HKEY_CURRENT_USER\\Software\\Wine\\Temporary System Parameters(\\|\||$)", re.I)


def sha256(path):
    with open(path, "rb") as data:
        return hashlib.sha256(data.read()).hexdigest()


class ReleaseSession(WineSession):
    """A WineSession whose Wine keeps shortcuts to itself: no menu entries for the
    desktop of the machine that runs the tests."""

    def __enter__(self):
        super().__enter__()
        # Wine ends its desktop, and then its server, soon after the last program; the
        # next program starts them afresh and Wine records its display devices in the
        # registry once more. A command prompt waiting for input keeps them, so that
        # the registry changes only by what the tests do.
        self._keep_alive = subprocess.Popen(["wine", "cmd"], env=self.wine_env(), stdin=subprocess.PIPE,
                                            stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        return self

    def close(self):
        if getattr(self, "_keep_alive", None):
            self._keep_alive.stdin.close()
        super().close()
        if getattr(self, "_keep_alive", None):
            self._keep_alive.wait(30)

    def wine_env(self, **extra):
        extra.setdefault("WINEDLLOVERRIDES", WINE_ENV["WINEDLLOVERRIDES"] + ";winemenubuilder.exe=d")
        return super().wine_env(**extra)

    def wine(self, *args, timeout=120):
        """Runs a Wine program to its end; returns its exit code."""
        with open(os.path.join(self.workdir, "wine.log"), "a") as log:
            return subprocess.run(["wine", *args], env=self.wine_env(), stdin=subprocess.DEVNULL, stdout=log,
                                  stderr=log, timeout=timeout).returncode

    def expand(self, text):
        """The text with Windows's environment variables replaced, as cmd does."""
        out = os.path.join(self.workdir, "expanded.txt")
        with open(out, "w") as result:
            subprocess.run(["wine", "cmd", "/c", f"echo {text}"], env=self.wine_env(), stdin=subprocess.DEVNULL,
                           stdout=result, stderr=subprocess.DEVNULL, timeout=60)
        with open(out) as result:
            return result.read().strip()

    def unix_path(self, windows_path):
        check(windows_path[:3].upper() == "C:\\", f"{windows_path} is not on drive C:")
        return os.path.join(self.prefix, "drive_c", *windows_path[3:].split("\\"))

    # --- what the prefix holds --------------------------------------------------

    def registry(self, key):
        """The values under key, recursively, as reg export writes them: a set of
        'key|value line' and 'key|' entries."""
        out = os.path.join(self.workdir, "export.reg")
        code = self.wine("reg", "export", key, "Z:" + out.replace("/", "\\"), "/y")
        check(code == 0, f"reg export {key} failed ({code})")
        with open(out, encoding="utf-16") as exported:
            text = exported.read().replace("\\\n  ", "")
        os.unlink(out)
        entries, current = set(), None
        for line in text.splitlines()[1:]:
            if line.startswith("["):
                current = line[1:-1]
                entries.add(current + "|")
            elif line:
                entries.add(f"{current}|{line}")
        return entries

    def values(self, key):
        """The values of one key (not below it): name -> text as reg export writes it."""
        values = {}
        for entry in self.registry(key):
            owner, _, line = entry.partition("|")
            if owner == key and line:
                name, _, value = line.partition("=")
                values[name.strip('"')] = value
        return values

    def snapshot(self):
        """The prefix's files (size and time) and both registry hives."""
        files = {}
        drive = os.path.join(self.prefix, "drive_c")
        for folder, dirs, names in os.walk(drive):
            files.update({"/" + os.path.relpath(os.path.join(folder, name), drive): "folder" for name in dirs})
            for name in names:
                path = os.path.join(folder, name)
                status = os.lstat(path)
                files["/" + os.path.relpath(path, drive)] = (status.st_size, status.st_mtime_ns)
        return files, self.registry("HKCU") | self.registry("HKLM")


def reg_text(value):
    """A REG_SZ value as reg export writes it, from the text."""
    return '"' + value.replace("\\", "\\\\").replace('"', '\\"') + '"'


def reg_string(exported):
    """The text of a REG_SZ value from what reg export writes."""
    check(exported.startswith('"') and exported.endswith('"'), f"not a string value: {exported}")
    return re.sub(r'\\(.)', r'\1', exported[1:-1])


def difference(before, after, allowed=lambda item: False):
    """What one snapshot has and the other has not, beyond what allowed() accepts."""
    def ignored(item):
        return WINE_DISPLAY_STATE.search(item) or allowed(item)

    changes = []
    for part, (old, new) in (("file", (before[0], after[0])), ("registry", (before[1], after[1]))):
        if isinstance(old, dict):
            gone = {k for k in old if k not in new}
            added = {k for k in new if k not in old}
            changed = {k for k in old if k in new and old[k] != new[k]}
        else:
            gone, added, changed = old - new, new - old, set()
        changes += [f"{part} removed: {k}" for k in sorted(gone) if not ignored(k)]
        changes += [f"{part} added: {k}" for k in sorted(added) if not ignored(k)]
        changes += [f"{part} changed: {k}" for k in sorted(changed) if not ignored(k)]
    return changes


def uninstaller_copy(item):
    """The known leftover of an uninstall: NSIS's copy of the uninstaller in %TEMP%
    and the request to delete it at the next start."""
    if NSIS_UNINSTALLER_COPY.search(item):
        return True
    if PENDING_RENAMES in item:
        data = bytes(int(b, 16) for b in item.split("=hex(7):", 1)[1].split(","))
        paths = [p for p in data.decode("utf-16-le").split("\0") if p]
        return all(NSIS_UNINSTALLER_COPY.search(p.replace("\\", "/")) for p in paths)
    return False


def shortcut_target(path):
    """The target path a Windows shortcut (.lnk) names, from its link information."""
    with open(path, "rb") as link:
        data = link.read()
    flags = struct.unpack_from("<I", data, 20)[0]
    offset = 76
    if flags & 0x1:  # HasLinkTargetIDList
        offset += 2 + struct.unpack_from("<H", data, offset)[0]
    check(flags & 0x2, f"{path} has no link information")  # HasLinkInfo
    header_size, = struct.unpack_from("<I", data, offset + 4)
    if header_size >= 0x24:
        start = offset + struct.unpack_from("<I", data, offset + 28)[0]
        end = start
        while data[end:end + 2] != b"\0\0":
            end += 2
        return data[start:end].decode("utf-16-le")
    start = offset + struct.unpack_from("<I", data, offset + 16)[0]
    return data[start:data.index(b"\0", start)].decode("latin-1")


# --- the scenarios ------------------------------------------------------------------

class Release:
    def __init__(self, session, args):
        self.session = session
        self.args = args

    def setup(self, version):
        return os.path.join(self.args.files, f"quarzik-{version}-setup.exe")

    def staged(self, version, name):
        return os.path.join(self.args.files, f"quarzik-{version}", name)

    def install(self, version, expected=0):
        code = self.session.wine(self.setup(version), "/S")
        check(code == expected, f"installing {version} silently gave exit code {code}, wanted {expected}")

    def entry(self):
        return self.session.values(ENTRY_KEY)

    def install_dir(self):
        return self.session.unix_path(reg_string(self.entry()["InstallLocation"]))

    def start_installed(self):
        program = self.session.start_wine_program(os.path.join(self.install_dir(), "quarzik.exe"))
        program.wait_readout("StaticText2", RATE)
        return program

    def close(self, program):
        program.wait_active()
        program.key("alt+F4")
        code = program.wait_exit()
        check(code == 0, f"closing the program gave exit code {code}")


def install_start_uninstall(session, args):
    """A silent install puts the files, the shortcut and the uninstall entry in place;
    the shortcut starts the program; the silent uninstall takes all of it away."""
    release = Release(session, args)
    before = session.snapshot()
    release.install(args.version)

    local = session.expand("%LOCALAPPDATA%")
    install = local + r"\Programs\Quarzik"
    exe = install + r"\quarzik.exe"
    entry = release.entry()
    wanted = {
        "DisplayName": reg_text("Quarzik"),
        "DisplayVersion": reg_text(args.version),
        "Publisher": reg_text("The Quarzik developers"),
        "DisplayIcon": reg_text(exe + ",0"),
        "InstallLocation": reg_text(install),
        "UninstallString": reg_text(f'"{install}\\uninstall.exe"'),
        "QuietUninstallString": reg_text(f'"{install}\\uninstall.exe" /S'),
        "NoModify": "dword:00000001",
        "NoRepair": "dword:00000001",
    }
    for name, value in wanted.items():
        check(entry.get(name) == value, f"the uninstall entry's {name} is {entry.get(name)}, wanted {value}")
    directory = session.unix_path(install)
    files = sorted(os.listdir(directory))
    check(files == ["LICENSE.txt", "NOTICES.txt", "README.txt", "quarzik.exe", "uninstall.exe"], f"installed: {files}")
    check_notices(os.path.join(directory, "NOTICES.txt"), "the installed NOTICES.txt")
    for name in ("LICENSE.txt", "NOTICES.txt", "README.txt", "quarzik.exe"):
        check(sha256(os.path.join(directory, name)) == sha256(release.staged(args.version, name)),
              f"the installed {name} is not the released one")
    size_kib = sum(os.path.getsize(os.path.join(directory, name)) for name in files) // 1024
    check(entry.get("EstimatedSize") == f"dword:{size_kib:08x}",
          f"EstimatedSize is {entry.get('EstimatedSize')}, the files take {size_kib} KiB")

    shortcut = session.unix_path(session.expand("%APPDATA%") +
                                 r"\Microsoft\Windows\Start Menu\Programs\Quarzik.lnk")
    check(os.path.isfile(shortcut), "no Start-menu shortcut")
    target = shortcut_target(shortcut)
    check(target.lower() == exe.lower(), f"the shortcut points to {target}, wanted {exe}")

    # Opened as the Start menu opens it, through the shell: the window appears.
    session.wine("start", "/unix", shortcut)
    wait_for("the window of the program started from the shortcut",
             lambda: session.inspect("window", MAIN_CAPTION)[0] == 0)
    # Closed as a user does it: the window made active, then Alt+F4 typed on its own.
    # Chained to the search, xdotool would aim each key event at the window: typed
    # while the window has the focus, sent to it once the window manager has closed
    # it, and there it would stop, leaving Alt and F4 held down on the X server.
    session.x(["xdotool", "search", "--sync", "--name", f"^{MAIN_CAPTION}$", "windowactivate", "--sync"],
              check=False)
    session.x(["xdotool", "key", "alt+F4"])
    wait_for("the window to close", lambda: session.inspect("window", MAIN_CAPTION)[0] != 0)
    # What the shortcut names, started with its exit code in hand: it ends with 0.
    release.close(release.start_installed())

    # As Apps & features runs it: the program the quiet uninstall command names.
    command = re.fullmatch(r'"([^"]+)" (.*)', reg_string(entry["QuietUninstallString"]))
    code = session.wine(session.unix_path(command.group(1)), *command.group(2).split())
    check(code == 0, f"the silent uninstall gave exit code {code}")
    # The uninstaller goes on from its copy in %TEMP% after this one has returned.
    wait_for("the uninstaller to remove the program's folder", lambda: not os.path.exists(directory),
             timeout=60)
    changes = []

    def undone():
        changes[:] = difference(before, session.snapshot(), uninstaller_copy)
        return not changes

    try:
        wait_for("the uninstaller to undo the install", undone, timeout=60)
    except Failure:
        raise Failure("after the uninstall the prefix differs from before the install:\n  " +
                      "\n  ".join(changes)) from None


def upgrade_then_downgrade(session, args):
    """A newer version installs over the older one, leaving one entry and its own
    file; the older one then refuses to install over it and changes nothing."""
    release = Release(session, args)
    release.install(args.version)
    release.install(args.next_version)
    entries = [e for e in session.registry(UNINSTALL_KEY) if e.endswith('|"DisplayName"="Quarzik"')]
    check(len(entries) == 1, f"{len(entries)} uninstall entries for Quarzik: {entries}")
    check(release.entry()["DisplayVersion"] == reg_text(args.next_version),
          f"the entry's version is {release.entry()['DisplayVersion']}, wanted {args.next_version}")
    installed = os.path.join(release.install_dir(), "quarzik.exe")
    check(sha256(installed) == sha256(release.staged(args.next_version, "quarzik.exe")),
          "the upgrade kept the old quarzik.exe")

    before = session.snapshot()
    release.install(args.version, expected=EXIT_NEWER_INSTALLED)
    changes = difference(before, session.snapshot())
    check(not changes, "the refused downgrade changed:\n  " + "\n  ".join(changes))


def refused_while_running(session, args):
    """While the installed program runs, neither a new install nor the uninstall
    changes anything; both end with their own exit code."""
    release = Release(session, args)
    release.install(args.version)
    program = release.start_installed()
    before = session.snapshot()
    release.install(args.next_version, expected=EXIT_RUNNING)
    changes = difference(before, session.snapshot())
    check(not changes, "the install refused while running changed:\n  " + "\n  ".join(changes))
    # Run in place (_?=) the uninstaller reports its own exit code.
    install = reg_string(release.entry()["InstallLocation"])
    code = session.wine(os.path.join(release.install_dir(), "uninstall.exe"), "/S", f"_?={install}")
    check(code == EXIT_RUNNING, f"the uninstall while running gave exit code {code}, wanted {EXIT_RUNNING}")
    changes = difference(before, session.snapshot())
    check(not changes, "the uninstall refused while running changed:\n  " + "\n  ".join(changes))
    release.close(program)


# What the licences of the runtime linked into quarzik.exe ask every copy to carry:
# the mingw-w64 runtime's notice and its ZPL conditions, and winpthreads' MIT notice.
RUNTIME_NOTICES = (
    "mingw-w64 project\r\nLicense: ZPL-2.1\r\n Redistribution and use in source and binary forms",
    "Files: mingw-w64-libraries/winpthreads/*\r\nCopyright: ",
    "License: expat\r\n Permission is hereby granted, free of charge, to any person obtaining",
)


def check_notices(path, what):
    """PATH holds each of the runtime's notices (RUNTIME_NOTICES)."""
    with open(path, encoding="utf-8", newline="") as notices:
        text = notices.read()
    for notice in RUNTIME_NOTICES:
        check(notice in text, f"{what} lacks {notice.splitlines()[0]!r}...")


def portable_zip(session, args):
    """The zip holds one folder with the program and three texts for Windows, the
    runtime's notices among them; unpacked, the program runs from there."""
    name = f"quarzik-{args.version}"
    with zipfile.ZipFile(os.path.join(args.files, f"{name}-win64.zip")) as archive:
        members = archive.namelist()
        wanted = [f"{name}/LICENSE.txt", f"{name}/NOTICES.txt", f"{name}/README.txt", f"{name}/quarzik.exe"]
        check(members == wanted, f"the zip holds {members}, wanted {wanted}")
        for text in wanted[:3]:
            lines = archive.read(text).split(b"\n")
            check(all(line.endswith(b"\r") for line in lines[:-1]) and lines[-1] == b"",
                  f"{text} does not end every line with CR LF")
        archive.extractall(os.path.join(session.workdir, "unpacked"))
    check_notices(os.path.join(session.workdir, "unpacked", name, "NOTICES.txt"), "the zip's NOTICES.txt")
    program = session.start_wine_program(os.path.join(session.workdir, "unpacked", name, "quarzik.exe"))
    program.wait_readout("StaticText2", RATE)
    Release(session, args).close(program)


SCENARIOS = {
    "install_start_uninstall": install_start_uninstall,
    "upgrade_then_downgrade": upgrade_then_downgrade,
    "refused_while_running": refused_while_running,
    "portable_zip": portable_zip,
}


def run(argv):
    parser = scenario_parser(__doc__, SCENARIOS)
    for option in ("--files", "--version", "--next-version"):
        parser.add_argument(option, required=True)
    return run_in_wine_session(absolute_paths(parser.parse_args(argv), "files"), SCENARIOS, ReleaseSession)


if __name__ == "__main__":
    sys.exit(scenario_main(SCENARIOS, run))
