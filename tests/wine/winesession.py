"""Runs the Windows build of Quarzik in Wine on a private X server and drives it like a
user would.

The X server and window manager come from the X11 tests' Session (Xvfb with its own
display number, openbox). On top of it a WineSession has a Wine prefix of its own,
copied from the build tree's prepared one, so that sessions running side by side
share no Wine server and no desktop. Input is real X input through xdotool; what the
windows show is read by window_reader.exe, a small Win32 program run in the same
prefix, because Wine has no accessibility bus.

Wine's output always goes to files: its background services inherit the streams of
whoever started them and keep a pipe open long after the program has ended.
"""

import argparse
import os
import re
import shutil
import subprocess
import sys
import tempfile
import time

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "x11"))

from x11session import (  # noqa: E402
    APPLICATION_TITLE, DEFAULT_TIMEOUT, MAIN_CAPTION, Failure, ProcessUnderTest, Session, Skip, colour_faults,
    counter_ban_skip_reason, wait_for, window_colours)
from harness import (  # noqa: E402 - on the path x11session gives
    BUTTON_PREFIX, FORM_CONTROLS, absolute_paths, run_scenario, scratch_directory)

__all__ = ["APPLICATION_TITLE", "MAIN_CAPTION", "CAPTIONS", "CONTROLS", "Failure", "Skip", "WineSession",
           "colour_faults", "counter_ban_skip_reason", "wait_for", "window_colours"]

HERE = os.path.dirname(os.path.abspath(__file__))

# The five native controls by their client rectangle, in tab order: a read-out has no
# text of its own to find it by. The buttons' captions.
CONTROLS = {name: rectangle for name, _, rectangle in FORM_CONTROLS}
CAPTIONS = {name: caption for name, caption, _ in FORM_CONTROLS if name.startswith(BUTTON_PREFIX)}

# No Mono or Gecko installers (the prefix's settings.reg switches off the crash dialog).
# How long a new window may take to get the input focus from the window manager.
ACTIVATION_GRACE = 5.0
WINE_ENV = {"WINEDEBUG": "-all", "WINEDLLOVERRIDES": "mscoree,mshtml="}


def windows_path(path):
    """The path as Wine's Z: drive sees it."""
    return "Z:" + os.path.abspath(path).replace("/", "\\")


class Snapshot:
    """What window_reader.exe wrote about one top-level window."""

    def __init__(self, lines):
        self.window = None
        self.client_origin = None
        self.focus = self.active = None
        self.children = []
        for line in lines:
            kind, fields = _parse(line)
            if kind == "window":
                self.window = fields
            elif kind == "client":
                self.client_origin = tuple(int(v) for v in fields["origin"].split(","))
            elif kind == "focus":
                self.focus, self.active = fields["hwnd"], fields["active"]
            elif kind == "child":
                fields["rect"] = tuple(int(v) for v in fields["rect"].split(","))
                self.children.append(fields)

    @property
    def rect(self):
        return tuple(int(v) for v in self.window["rect"].split(","))

    @property
    def text(self):
        return self.window["text"]

    def control(self, name):
        """The child at the designed place of the named control."""
        for child in self.children:
            if child["rect"] == CONTROLS[name]:
                return child
        raise Failure(f"no control at {CONTROLS[name]} for {name}; the window has {self.describe()}")

    def name_of(self, hwnd):
        for name in CONTROLS:
            child = self.control(name)
            if child["hwnd"] == hwnd:
                return name
        return None if int(hwnd, 16) == 0 else f"window {hwnd}"

    @property
    def focused(self):
        return self.name_of(self.focus)

    def readout(self, name):
        return self.control(name)["text"]

    def describe(self):
        return "; ".join(f"{c['class']} {c['rect']} {c['text']!r}" for c in self.children)


def _parse(line):
    """'kind key=value ... text=rest of line' into (kind, fields)."""
    head, _, text = line.partition(" text=")
    kind, *pairs = head.split(" ")
    fields = dict(pair.split("=", 1) for pair in pairs if "=" in pair)
    if " text=" in line:
        fields["text"] = text.replace("\\n", "\n").replace("\\r", "\r").replace("\\\\", "\\")
    return kind, fields


class WineProgram(ProcessUnderTest):
    """A Windows program started in the session's prefix."""

    def __init__(self, session, process, log_path, exe):
        super().__init__(session, process, log_path)
        self.exe = exe

    # --- what the windows show ------------------------------------------------

    def snapshot(self, caption=MAIN_CAPTION, window_class=None):
        """The window with this caption as it is now, or None if there is none."""
        args = ["window", caption] + ([window_class] if window_class else [])
        code, lines = self.session.inspect(*args)
        return Snapshot(lines) if code == 0 else None

    def wait_snapshot(self, what, probe, caption=MAIN_CAPTION, window_class=None, timeout=DEFAULT_TIMEOUT):
        """Takes snapshots until probe(snapshot) is true; returns that snapshot."""
        last = []

        def attempt():
            if not self.running():
                raise Failure(f"the program ended ({self.process.returncode}) while waiting for {what}; "
                              f"its output:\n{self.log()}")
            shot = self.snapshot(caption, window_class)
            last[:] = [shot]
            return shot if shot is not None and probe(shot) else None

        try:
            return wait_for(what, attempt, timeout)
        except Failure as failure:
            shown = last[0].describe() if last and last[0] else "no such window"
            raise Failure(f"{failure}; last seen: {shown}") from None

    def main_window(self):
        return self.wait_snapshot(f"a window titled {MAIN_CAPTION!r}", lambda shot: True)

    def wait_readout(self, name, pattern, differs_from=None, timeout=DEFAULT_TIMEOUT):
        """Waits until the read-out's whole text matches pattern (and differs from
        differs_from, when given); returns the match."""
        def probe(shot):
            text = shot.readout(name)
            return re.fullmatch(pattern, text) and text != differs_from

        shot = self.wait_snapshot(f"{name} to match {pattern!r}", probe, timeout=timeout)
        return re.fullmatch(pattern, shot.readout(name))

    def wait_focus(self, name, timeout=DEFAULT_TIMEOUT):
        return self.wait_snapshot(f"the focus on {name}", lambda shot: shot.focused == name, timeout=timeout)

    # --- the X side -------------------------------------------------------------

    def x_window(self, caption=MAIN_CAPTION):
        def probe():
            if not self.running():
                raise Failure(f"the program ended ({self.process.returncode}); its output:\n{self.log()}")
            found = self.session.x(["xdotool", "search", "--onlyvisible", "--name", f"^{re.escape(caption)}$"],
                                   check=False).stdout.split()
            return int(found[0]) if found else None

        return wait_for(f"a visible X window titled {caption!r}", probe)

    def wait_active(self, caption=MAIN_CAPTION, window_class=None):
        """Waits until the window has the X input focus, so that keys reach it. The
        application's own hidden window bears the same title as an error box, so the
        X window is told by its frame, which Wine draws itself."""
        frame = self.wait_snapshot(f"a window titled {caption!r}", lambda shot: True, caption,
                                   window_class).rect
        what = f"{caption!r} at {frame} to have the input focus"
        try:
            wait_for(what, lambda: self.session.active_frame() == frame, timeout=ACTIVATION_GRACE)
            return
        except Failure:
            pass
        # On a busy machine openbox now and then leaves a new window unfocused; a user
        # would click it. The program's own focus is not touched by that.
        windows = self.session.x(["xdotool", "search", "--onlyvisible", "--name", f"^{re.escape(caption)}$"],
                                 check=False).stdout.split()
        for window in windows:
            if self.session.frame_of(window) == frame:
                print(f"{caption!r} was not focused by the window manager; activating it")
                self.session.x(["xdotool", "windowactivate", window], check=False)
        wait_for(what, lambda: self.session.active_frame() == frame)

    def click(self, *names):
        """Clicks the named controls one after the other, as a user with a mouse would."""
        self.wait_active()
        origin = self.main_window().client_origin
        args = []
        for name in names:
            left, top, width, height = CONTROLS[name]
            args += ["mousemove", str(origin[0] + left + width // 2), str(origin[1] + top + height // 2),
                     "click", "1"]
        self.session.x(["xdotool", *args])

    def key(self, *keys):
        self.session.x(["xdotool", "key", "--delay", "50", *keys])


class WineSession(Session):
    """A private X screen with openbox, and a Wine prefix of its own for the programs."""

    failure_picture_prefix = "wine-"

    def __init__(self, workdir, template, reader):
        super().__init__(workdir)
        self.template = template
        self.reader = reader
        # Beside the template: the copy's hard links need its file system, and the
        # work folder is often on another one (Debian 13 keeps /tmp in memory).
        self._prefix_home = tempfile.mkdtemp(prefix="session-", dir=os.path.dirname(os.path.abspath(template)))
        self.prefix = os.path.join(self._prefix_home, "prefix")
        self._inspections = 0
        # Every Wine process writes its locale's settings into the prefix's registry,
        # where the program reads them: all of them run in the same one.
        self.locale = {}

    def __enter__(self):
        super().__enter__()
        try:
            self._prepare_prefix()
        except BaseException:
            self.close()
            raise
        return self

    def report_failure(self, scenario):
        """The screen and the programs' output, and the top-level windows as Wine
        sees them."""
        super().report_failure(scenario)
        for window in self.top_level_windows():
            print(f"top-level window: {window}")

    def close(self):
        if os.path.isdir(self.prefix):
            with open(os.devnull, "w") as quiet:
                subprocess.run(["wineserver", "-k"], env=self.wine_env(), stdout=quiet, stderr=quiet)
        super().close()
        shutil.rmtree(self._prefix_home, ignore_errors=True)

    def _prepare_prefix(self):
        started = time.monotonic()
        with open(os.path.join(self.workdir, "prefix-setup.log"), "w") as log:
            subprocess.run([os.path.join(HERE, "wine-prefix.sh"), self.template], stdout=log, stderr=log,
                           check=True, timeout=300)
            subprocess.run(["cp", "-al", self.template, self.prefix], check=True)
            for hive in ("system.reg", "user.reg", "userdef.reg"):
                subprocess.run(["cp", "--remove-destination", os.path.join(self.template, hive), self.prefix],
                               check=True)
        # The first Wine program starts the prefix's server and desktop on this
        # screen; later ones, the program under test among them, start at once.
        code, _ = self.inspect("windows")
        if code != 0:
            raise Failure(f"window_reader.exe did not run in Wine (exit code {code})")
        print(f"prefix and Wine server ready in {time.monotonic() - started:.1f} s")

    def wine_env(self, **extra):
        env = self.env(WINEPREFIX=self.prefix, **WINE_ENV, **self.locale)
        env.update(extra)
        for key, value in extra.items():
            if value is None:
                env.pop(key)
        return env

    def inspect(self, *args):
        """Runs window_reader.exe with args; returns its exit code and the lines it wrote."""
        self._inspections += 1
        out = os.path.join(self.workdir, f"inspect{self._inspections % 2}.txt")
        log = os.path.join(self.workdir, "reader.log")
        with open(log, "a") as log_file:
            code = subprocess.run(["wine", self.reader, windows_path(out), *args], env=self.wine_env(),
                                  stdin=subprocess.DEVNULL, stdout=log_file, stderr=log_file,
                                  timeout=DEFAULT_TIMEOUT * 2).returncode
        try:
            with open(out, encoding="utf-8", errors="replace") as result:
                lines = result.read().splitlines()
            os.unlink(out)
        except FileNotFoundError:
            lines = []
        return code, lines

    def active_frame(self):
        """Left, top, width and height of the X window that has the input focus."""
        return self.frame_of(None)

    def frame_of(self, window):
        """Left, top, width and height of an X window; None for the active one."""
        args = (["getactivewindow"] if window is None else []) + ["getwindowgeometry", "--shell"]
        args += [] if window is None else [str(window)]
        shell = self.x(["xdotool", *args], check=False).stdout
        values = dict(line.split("=", 1) for line in shell.splitlines() if "=" in line)
        try:
            return tuple(int(values[key]) for key in ("X", "Y", "WIDTH", "HEIGHT"))
        except (KeyError, ValueError):
            return None

    def top_level_windows(self):
        code, lines = self.inspect("windows")
        return [_parse(line)[1] for line in lines if line.startswith("window ")] if code == 0 else []

    def set_system_colours(self, colours):
        """The user's system colours (Control Panel\\Colors: element name to red, green
        and blue) for every Wine program started from now on."""
        path = os.path.join(self.workdir, "colours.reg")
        with open(path, "w") as settings:
            settings.write("REGEDIT4\n\n[HKEY_CURRENT_USER\\Control Panel\\Colors]\n")
            settings.writelines(f'"{element}"="{red} {green} {blue}"\n'
                                for element, (red, green, blue) in colours.items())
        with open(os.path.join(self.workdir, "regedit.log"), "w") as log:
            subprocess.run(["wine", "regedit", "/S", windows_path(path)], env=self.wine_env(),
                           stdin=subprocess.DEVNULL, stdout=log, stderr=log, check=True, timeout=DEFAULT_TIMEOUT * 2)

    def set_locale(self, name):
        """The locale of every Wine process from now on."""
        self.locale = {"LC_ALL": name}

    def start_wine_program(self, exe, show=None, launcher=None, **extra_env):
        """Starts exe in Wine on this screen; with show (an SW_ value), through
        launcher (show_launcher.exe), which asks for that first showing as a shortcut
        does. Extra variables are given to the program's Wine process; a value of None
        removes one."""
        log_path = os.path.join(self.workdir, f"program{len(self.programs)}.log")
        command = ["wine", exe] if show is None else ["wine", launcher, str(show), windows_path(exe)]
        with open(log_path, "w") as log:
            process = subprocess.Popen(command, env=self.wine_env(**extra_env), stdin=subprocess.DEVNULL,
                                       stdout=log, stderr=subprocess.STDOUT, start_new_session=True)
        program = WineProgram(self, process, log_path, exe)
        self.programs.append(program)
        return program



def scenario_parser(usage, scenarios):
    """The command line every Wine harness shares: the scenario, the build tree's
    prepared prefix (--prefix) and window_reader.exe (--reader); a harness adds its own."""
    parser = argparse.ArgumentParser(usage=usage)
    parser.add_argument("scenario", choices=scenarios)
    parser.add_argument("--prefix", required=True)
    parser.add_argument("--reader", required=True)
    return parser


def run_in_wine_session(args, scenarios, session_class=WineSession):
    """Runs the scenario args names in a new session_class with a working directory of
    its own (kept when QUARZIK_WINE_KEEP is set); returns its exit code."""
    absolute_paths(args, "prefix", "reader")
    started_at = time.monotonic()
    with scratch_directory("quarzik-wine-", "QUARZIK_WINE_KEEP") as workdir, \
            session_class(workdir, args.prefix, args.reader) as session:
        return run_scenario(args.scenario, scenarios[args.scenario], session, args, started_at)
