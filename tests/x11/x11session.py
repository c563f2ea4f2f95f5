"""Runs the built Quarzik on a private X server and drives it like a user would.

A Session owns everything it starts: an Xvfb on a display number the server picks
itself, openbox as the window manager (unless a scenario does without one), and the
program. It runs inside a private
D-Bus session (dbus-run-session) so that the accessibility bus, through which the
read-outs are read, belongs to this session alone. Input is real X input (XTest,
through xdotool); window facts come from xwininfo, xprop and xdotool.

Only Debian's /usr/bin/python3, its standard library and pyatspi are used.
"""

import collections
import contextlib
import os
import re
import select
import signal
import struct
import subprocess
import sys
import time

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "harness"))

# Skip is the scenarios' to raise.
from harness import (  # noqa: E402,F401
    FAILED, FORM_CONTROLS, PASSED, SKIPPED, Failure, Skip, exit_on_signals, scratch_directory,
    write_process_memory)

# Generous: the machines these run on are shared and sometimes very busy.
DEFAULT_TIMEOUT = 20.0
POLL_INTERVAL = 0.05

MAIN_CAPTION = "Quarzik2"
# The error box's caption is the application title, taken from the executable's name.
APPLICATION_TITLE = "quarzik"

# Client rectangles of the controls, by the name assistive technology knows them by.
CONTROLS = {accessible: rectangle for _, accessible, rectangle in FORM_CONTROLS}
UPPER_READOUT = "clock rate"
LOWER_READOUT = "counter value or process time"

_INNER_MARK = "QUARZIK_X11_INNER"
# The ELF header's e_type field, and its value for a position-independent executable.
ELF_TYPE_OFFSET = 16
ELF_TYPE_DYN = 3


def counter_ban_skip_reason(probe):
    """Runs the counter-ban probe (CounterBanProbe.cpp): None where this machine
    really faults a forbidden counter read, else why a test that needs it skips."""
    result = subprocess.run([probe], capture_output=True, text=True, timeout=DEFAULT_TIMEOUT)
    if result.returncode == 1:
        return result.stdout.strip()
    if result.returncode != 0:
        raise Failure(f"{probe} ended with {result.returncode}: {result.stderr.strip()}")
    return None


def read_ppm(path):
    """Width, height and the RGB bytes of a binary PPM as ImageMagick writes it."""
    with open(path, "rb") as image:
        data = image.read()
    fields, position = [], 0
    while len(fields) < 4:
        while data[position:position + 1].isspace():
            position += 1
        if data[position:position + 1] == b"#":
            position = data.index(b"\n", position)
            continue
        end = position
        while not data[end:end + 1].isspace():
            end += 1
        fields.append(data[position:end])
        position = end
    if fields[0] != b"P6" or fields[3] != b"255":
        raise RuntimeError(f"{path} is not an 8-bit binary PPM")
    return int(fields[1]), int(fields[2]), data[position + 1:]


class Picture:
    """A screenshot's pixels as (red, green, blue), by their place in the picture."""

    def __init__(self, path):
        self.path = path
        self.width, self.height, self._pixels = read_ppm(path)

    def pixel(self, x, y):
        start = (y * self.width + x) * 3
        return tuple(self._pixels[start:start + 3])

    def colours(self, area):
        """How many pixels of each colour the area (left, top, width, height) holds."""
        left, top, width, height = area
        return collections.Counter(self.pixel(x, y) for y in range(top, top + height)
                                   for x in range(left, left + width))


def wait_for(what, probe, timeout=DEFAULT_TIMEOUT, interval=POLL_INTERVAL):
    """Polls probe() until it returns something truthy and returns that. Errors the
    probe raises count as "not yet" (the program may be busy measuring); the last one
    is reported if the deadline passes."""
    deadline = time.monotonic() + timeout
    last = None
    while True:
        try:
            value = probe()
            if value:
                return value
            last = value
        except Failure:
            raise
        except Exception as error:  # noqa: BLE001 - reported below
            last = error
        if time.monotonic() >= deadline:
            raise Failure(f"gave up after {timeout:.0f} s waiting for {what} (last seen: {last!r})")
        time.sleep(interval)


def run(args, env=None, check=True, timeout=DEFAULT_TIMEOUT):
    result = subprocess.run(args, env=env, capture_output=True, text=True, timeout=timeout)
    if check and result.returncode != 0:
        raise RuntimeError(f"{' '.join(args)} failed ({result.returncode}): {result.stderr.strip()}")
    return result


def _stop(process, grace=5.0):
    """Ends a process started in its own process group, with everything it started."""
    if process is None or process.poll() is not None:
        return
    for sig, wait in ((signal.SIGTERM, grace), (signal.SIGKILL, grace)):
        with contextlib.suppress(ProcessLookupError):
            os.killpg(process.pid, sig)
        try:
            process.wait(wait)
            return
        except subprocess.TimeoutExpired:
            pass


# --- the window's colours, as the screen shows them -------------------------------

# Where the window shows only its face: right of "process time", below "reset".
FACE_POINT = (260, 100)
# The heading's place; it is sized to its text, which is at least this wide.
HEADING_AREA = (8, 8, 40, 13)
# A button's bevel with the default button's frame around it, and the read-out's
# sunken border with a pixel to spare.
BUTTON_BEVEL = 4
READOUT_BORDER = 2
# A button's face inside its bevel and the default button's frame, left of its
# centred caption.
BUTTON_FACE_OFFSET = (5, 12)
# Text is antialiased: its pixels count as the text colour within this much in every
# channel, and every text here has at least that many of them.
TEXT_TOLERANCE = 32
TEXT_PIXELS = 5
# How long the screen may lag behind a read-out's text.
PAINT_GRACE = 5.0
# The controls' client rectangles by the names the form gives them.
FORM_RECTANGLES = {name: rectangle for name, _, rectangle in FORM_CONTROLS}


def window_colours(session, origin, name):
    """What the main window, with its client area at origin on the screen, shows once
    the rate is painted: the face, a button's face and the colours of its caption, the
    upper read-out's border, and its colours and the heading's. The screen is kept as
    name.ppm."""
    x, y = origin

    def within(rectangle, border=0):
        left, top, width, height = rectangle
        return (x + left + border, y + top + border, width - 2 * border, height - 2 * border)

    readout = FORM_RECTANGLES["StaticText2"]
    inside = within(readout, READOUT_BORDER)

    pictures = []

    def painted():
        pictures[:] = [session.picture(name)]
        return len(pictures[0].colours(inside)) > 1

    # The rate is in the read-out already; text in the ground's own colour never shows,
    # and the last picture tells what is there instead.
    with contextlib.suppress(Failure):
        wait_for("the rate to be painted in the upper read-out", painted, timeout=PAINT_GRACE)
    picture = pictures[0]
    button = FORM_RECTANGLES["Button1"]
    middle = x + readout[0] + readout[2] // 2
    return {
        "face": picture.pixel(x + FACE_POINT[0], y + FACE_POINT[1]),
        "button face": picture.pixel(x + button[0] + BUTTON_FACE_OFFSET[0], y + button[1] + BUTTON_FACE_OFFSET[1]),
        "caption": picture.colours(within(FORM_RECTANGLES["Button2"], BUTTON_BEVEL)),
        "border": (picture.pixel(middle, y + readout[1]), picture.pixel(middle, y + readout[1] + readout[3] - 1)),
        "read-out": picture.colours(inside),
        "heading": picture.colours(within(HEADING_AREA)),
        "picture": picture.path,
    }


def colour_faults(shown, face, button, text, button_text, sunken=None):
    """What of window_colours' shown differs from the colours wanted: the face (or a
    test of it), a button's face, the text of the read-out and the heading, the
    buttons' text and, when given, the sunken border's upper and lower edge. The
    read-out's ground is the face's."""
    faults = []
    if not (face(shown["face"]) if callable(face) else shown["face"] == face):
        faults.append(f"the window's face is {shown['face']}")
    if shown["button face"] != button:
        faults.append(f"a button's face is {shown['button face']}, wanted {button}")
    ground = shown["read-out"].most_common(1)[0][0]
    if ground != shown["face"]:
        faults.append(f"the read-out's ground is {ground}, the face {shown['face']}")
    for what, colours, wanted in (("the read-out's text", shown["read-out"], text),
                                  ("the heading", shown["heading"], text),
                                  ("the caption of 'process time'", shown["caption"], button_text)):
        near = sum(count for colour, count in colours.items()
                   if max(abs(a - b) for a, b in zip(colour, wanted)) <= TEXT_TOLERANCE)
        if near < TEXT_PIXELS:
            faults.append(f"{what} has {near} pixels in {wanted}; its colours: {colours.most_common(4)}")
    if sunken and shown["border"] != sunken:
        faults.append(f"the read-out's border is {shown['border'][0]} above and {shown['border'][1]} below, "
                      f"wanted {sunken}")
    return faults


class ProcessUnderTest:
    """A program started on a session's screen, with its output in a log file."""

    def __init__(self, session, process, log_path):
        self.session = session
        self.process = process
        self.log_path = log_path

    def log(self):
        with open(self.log_path, errors="replace") as log:
            return log.read()

    def command(self):
        return " ".join(map(os.fsdecode, self.process.args))

    def running(self):
        return self.process.poll() is None

    def wait_exit(self, timeout=DEFAULT_TIMEOUT):
        try:
            return self.process.wait(timeout)
        except subprocess.TimeoutExpired:
            raise Failure(f"the program was still running {timeout:.0f} s later") from None


class Program(ProcessUnderTest):
    """The program under test, started by Session.start_program."""

    def __init__(self, session, process, log_path):
        super().__init__(session, process, log_path)
        self._window = None
        self._app = None

    # --- the process ---------------------------------------------------------

    def signal(self, sig):
        self.process.send_signal(sig)

    def kill(self):
        """Ends the program at once, with whatever it started; a program busy with
        queued work would take its time over an orderly end."""
        with contextlib.suppress(ProcessLookupError):
            os.killpg(self.process.pid, signal.SIGKILL)
        self.process.wait(DEFAULT_TIMEOUT)

    @property
    def pid(self):
        """The program's own process id, from its window (the started process may be a
        launcher such as strace); without an X server, the started process's."""
        if not self.session.display:
            return self.process.pid
        return int(self.session.xprop(self.window(), "_NET_WM_PID", r"= (\d+)"))

    def set_double(self, symbol, value):
        """Stores value into the program's global double named symbol, from outside,
        through /proc/PID/mem: its address comes from the executable's symbol table,
        moved by where a position-independent executable was loaded."""
        pid = self.pid
        exe = os.path.realpath(f"/proc/{pid}/exe")
        symbols = run(["nm", "--defined-only", exe]).stdout
        found = [int(line.split()[0], 16) for line in symbols.splitlines()
                 if re.fullmatch(rf"[0-9a-f]+ [bBdD] {re.escape(symbol)}", line)]
        if len(found) != 1:
            raise Failure(f"{exe}'s symbol table names no single {symbol} ({len(found)} found)")
        address = found[0]
        with open(exe, "rb") as elf:
            elf.seek(ELF_TYPE_OFFSET)
            position_independent = struct.unpack("<H", elf.read(2))[0] == ELF_TYPE_DYN
        if position_independent:
            # A file name that is not UTF-8 stands in the map as its bytes.
            with open(f"/proc/{pid}/maps", errors="surrogateescape") as maps:
                # The first mapping of the file's start is its load address.
                address += next(int(fields[0].split("-")[0], 16) for fields in map(str.split, maps)
                                if len(fields) == 6 and fields[5] == exe and int(fields[2], 16) == 0)
        write_process_memory(pid, address, struct.pack("<d", value))

    # --- windows -------------------------------------------------------------

    def top_level_windows(self):
        """The program's visible windows that the window manager manages, whatever their
        titles (a native child window carries the program's pid as well)."""
        result = self.session.x(["xdotool", "search", "--onlyvisible", "--pid", str(self.process.pid)],
                                check=False)
        managed = self.session.client_list()
        return [window for window in map(int, result.stdout.split()) if window in managed]

    def find_windows(self, caption):
        result = self.session.x(["xdotool", "search", "--onlyvisible", "--name", f"^{re.escape(caption)}$"],
                                check=False)
        return [int(line) for line in result.stdout.split()]

    def wait_window(self, caption, timeout=DEFAULT_TIMEOUT):
        def probe():
            if not self.running():
                raise Failure(f"the program ended ({self.process.returncode}) before showing "
                              f"'{caption}'; its output:\n{self.log()}")
            windows = self.find_windows(caption)
            return windows[0] if windows else None

        return wait_for(f"a visible window titled '{caption}'", probe, timeout)

    def window(self):
        if self._window is None:
            self._window = self.wait_window(MAIN_CAPTION)
        return self._window

    def wait_active(self, window, timeout=DEFAULT_TIMEOUT):
        wait_for(f"window {window:#x} to have the input focus",
                 lambda: self.session.active_window() == window, timeout)

    def wait_window_gone(self, window, timeout=DEFAULT_TIMEOUT):
        wait_for(f"window {window:#x} to go away", lambda: not self.session.window_viewable(window), timeout)

    def client_origin(self):
        info = self.session.x(["xwininfo", "-id", str(self.window())]).stdout
        return (int(re.search(r"Absolute upper-left X:\s+(-?\d+)", info).group(1)),
                int(re.search(r"Absolute upper-left Y:\s+(-?\d+)", info).group(1)))

    def frame_geometry(self):
        """The outer frame, window manager's decoration included: left, top, width, height."""
        window = self.window()
        info = self.session.x(["xwininfo", "-id", str(window)]).stdout
        x, y, width, height = (int(re.search(pattern, info).group(1)) for pattern in (
            r"Absolute upper-left X:\s+(-?\d+)", r"Absolute upper-left Y:\s+(-?\d+)",
            r"\n\s*Width:\s+(\d+)", r"\n\s*Height:\s+(\d+)"))
        extents = wait_for("_NET_FRAME_EXTENTS on the main window",
                           lambda: self.session.xprop(window, "_NET_FRAME_EXTENTS",
                                                      r"= (\d+), (\d+), (\d+), (\d+)", groups=True))
        left, right, top, bottom = (int(v) for v in extents)
        return (x - left, y - top, width + left + right, height + top + bottom)

    # --- input ---------------------------------------------------------------

    def control_center(self, name):
        left, top, width, height = CONTROLS[name]
        x, y = self.client_origin()
        return x + left + width // 2, y + top + height // 2

    def click_args(self, name):
        x, y = self.control_center(name)
        return ["mousemove", str(x), str(y), "click", "1"]

    def click(self, *names):
        """Clicks the named controls one after the other with the mouse, in one go.
        A click on a window that openbox has not focused yet is held in openbox's
        click-to-focus grab, so the window has to be the active one first."""
        self.wait_active(self.window())
        args = []
        for name in names:
            args += self.click_args(name)
        self.session.x(["xdotool", *args])

    def key(self, *keys):
        self.session.x(["xdotool", "key", *keys])

    # --- accessibility -------------------------------------------------------

    def app(self):
        if self._app is None:
            pyatspi = self.session.atspi()
            pid = self.pid

            def probe():
                for app in pyatspi.Registry.getDesktop(0):
                    if app is not None and app.get_process_id() == pid:
                        return app
                return None

            self._app = wait_for(f"the program (pid {pid}) on the accessibility bus", probe)
        return self._app

    def accessible(self, name, root=None, timeout=DEFAULT_TIMEOUT):
        pyatspi = self.session.atspi()
        root = root if root is not None else self.app()
        return wait_for(f"an accessible object named '{name}'",
                        lambda: pyatspi.findDescendant(root, lambda acc: acc is not None and acc.name == name,
                                                       breadth_first=True), timeout)

    def readout_text(self, name):
        acc = self.accessible(name)
        try:
            text = acc.queryText()
        except NotImplementedError:
            raise Failure(f"the read-out '{name}' offers no AT-SPI Text interface") from None
        return text.getText(0, -1)

    def wait_readout(self, name, pattern, timeout=DEFAULT_TIMEOUT, differs_from=None):
        """Polls the read-out until its whole text matches pattern (and differs from
        differs_from, when given); returns the match."""
        def probe():
            shown = self.readout_text(name)
            probe.last = shown
            match = re.fullmatch(pattern, shown)
            return match if match and shown != differs_from else None

        probe.last = None
        try:
            return wait_for(f"the read-out '{name}' to match {pattern!r}", probe, timeout)
        except Failure as failure:
            raise Failure(f"{failure}; it showed {probe.last!r}") from None


class Session:
    """One private X screen, with a window manager unless told otherwise, and the
    programs started on it."""

    failure_picture_prefix = ""

    def __init__(self, workdir, window_manager=True, density=None, x_server=True):
        self.workdir = workdir
        self.x_server = x_server  # without one, a scenario brings its own display
        self.window_manager = window_manager and x_server
        self.density = density  # the screen's pixels per inch; Xvfb's own when None
        self.display = None
        self._xvfb = None
        self._wm = None
        self.programs = []
        self._pyatspi = None

    def __enter__(self):
        if not self.x_server:
            return self
        try:
            self._start_x()
        except BaseException:
            self.close()
            raise
        return self

    def __exit__(self, *exc):
        self.close()

    def report_failure(self, scenario):
        """What the session shows of a failed scenario: the screen, saved as a picture
        in the current directory, and the output of every program it started."""
        if self.display:
            shot = os.path.abspath(f"{self.failure_picture_prefix}{scenario}-failure.png")
            try:
                self.screenshot(shot)
                print(f"the screen at the failure: {shot}")
            except Exception as error:  # noqa: BLE001 - the failure itself is reported
                print(f"no screenshot: {error}")
        for program in self.programs:
            print(f"--- output of {program.command()}:\n{program.log()}")

    def close(self):
        for program in reversed(self.programs):
            _stop(program.process)
        self.programs.clear()
        _stop(self._wm)
        _stop(self._xvfb)
        self._wm = self._xvfb = None

    # --- the X server and window manager --------------------------------------

    def _start_x(self):
        self._start_xvfb()
        if self.density:
            self.set_xft_dpi(self.density)
        if not self.window_manager:
            return
        # A configuration of the user's own would make the frame differ; the
        # system default is the one the window's placement is checked against.
        wm_env = self.env(XDG_CONFIG_HOME=os.path.join(self.workdir, "config"),
                          XDG_CACHE_HOME=os.path.join(self.workdir, "cache"))
        wm_env.pop("SESSION_MANAGER", None)
        self._wm = subprocess.Popen(["openbox", "--sm-disable"], env=wm_env, stdout=subprocess.DEVNULL,
                                    stderr=subprocess.STDOUT, start_new_session=True)

        def managed():
            if self._wm.poll() is not None:
                with open(os.path.join(self.workdir, "cache", "openbox", "openbox.log")) as log:
                    raise Failure(f"openbox ended ({self._wm.returncode}): {log.read().strip()}")
            return self.xprop("root", "_NET_SUPPORTING_WM_CHECK", r"window id # (0x[0-9a-f]+)")

        wait_for("openbox to manage the screen", managed)

    def _start_xvfb(self):
        read_end, write_end = os.pipe()
        try:
            self._xvfb = subprocess.Popen(
                # Without -noreset the server starts over whenever its last client leaves,
                # and a client connecting just then is turned away.
                ["Xvfb", "-displayfd", str(write_end), "-screen", "0", "1280x1024x24", "-nolisten", "tcp",
                 "-noreset", *(["-dpi", str(self.density)] if self.density else [])],
                pass_fds=(write_end,), stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL,
                start_new_session=True)
            os.close(write_end)
            write_end = None
            number = b""
            deadline = time.monotonic() + DEFAULT_TIMEOUT
            while not number.endswith(b"\n"):
                left = deadline - time.monotonic()
                if left <= 0 or not select.select([read_end], [], [], left)[0]:
                    raise RuntimeError("Xvfb did not report its display number")
                chunk = os.read(read_end, 64)
                if not chunk:
                    raise RuntimeError("Xvfb ended before reporting its display number")
                number += chunk
        finally:
            os.close(read_end)
            if write_end is not None:
                os.close(write_end)
        self.display = f":{int(number)}"

    def set_xft_dpi(self, density):
        """Where a desktop tells its programs the screen's density: the X resource
        Xft.dpi, which the toolkit reads rather than the screen's physical size."""
        self.x(["xprop", "-root", "-f", "RESOURCE_MANAGER", "8s", "-set", "RESOURCE_MANAGER",
                f"Xft.dpi:\t{density}\n"])

    def env(self, **extra):
        env = dict(os.environ)
        env.pop("DISPLAY", None)
        if self.display:
            env["DISPLAY"] = self.display
        env.pop("WAYLAND_DISPLAY", None)
        env.update(extra)
        return env

    def x(self, args, check=True, timeout=DEFAULT_TIMEOUT):
        return run(args, env=self.env(), check=check, timeout=timeout)

    def xprop(self, window, prop, pattern, groups=False):
        target = ["-root"] if window == "root" else ["-id", str(window)]
        result = self.x(["xprop", *target, prop], check=False)
        match = re.search(pattern, result.stdout)
        if not match:
            return None
        return match.groups() if groups else match.group(1)

    def focus(self, window):
        """Gives window the input focus directly, as no window manager is there to do it."""
        self.x(["xdotool", "windowfocus", "--sync", str(window)])

    def client_list(self):
        value = self.xprop("root", "_NET_CLIENT_LIST", r"window id # (.+)")
        return {int(window, 16) for window in value.split(", ")} if value else set()

    def active_window(self):
        value = self.xprop("root", "_NET_ACTIVE_WINDOW", r"window id # (0x[0-9a-f]+)")
        return int(value, 16) if value else None

    def window_viewable(self, window):
        result = self.x(["xwininfo", "-id", str(window)], check=False)
        return result.returncode == 0 and "IsViewable" in result.stdout

    def screenshot(self, path, crop=None):
        args = ["import", "-window", "root", "-depth", "8"]
        if crop:
            left, top, width, height = crop
            args += ["-crop", f"{width}x{height}+{left}+{top}", "+repage"]
        self.x([*args, path])

    def picture(self, name):
        """The whole screen now, kept in the working directory as name.ppm."""
        path = os.path.join(self.workdir, f"{name}.ppm")
        self.screenshot(path)
        return Picture(path)

    # --- accessibility ---------------------------------------------------------

    def atspi(self):
        """pyatspi, connected to this session's accessibility bus."""
        if self._pyatspi is None:
            import gi
            gi.require_version("Atspi", "2.0")
            from gi.repository import Atspi
            import pyatspi
            # A program that is measuring does not answer for half a second or more.
            Atspi.set_timeout(int(DEFAULT_TIMEOUT * 1000), int(DEFAULT_TIMEOUT * 1000))
            self._pyatspi = pyatspi
        return self._pyatspi

    # --- the program -------------------------------------------------------------

    def start_program(self, command, accessible=True, **extra_env):
        """Starts command (the program, possibly behind a launcher) on this screen.
        With accessible, the accessibility bus is up before the program starts, so that
        the program's accessibility bridge finds it at once."""
        if accessible:
            self.atspi().Registry.getDesktop(0).childCount
        env = self.env(**extra_env)
        env.pop("QT_QPA_PLATFORM", None)  # the unit tests' offscreen platform
        if accessible:
            env["QT_LINUX_ACCESSIBILITY_ALWAYS_ON"] = "1"
        for key, value in extra_env.items():
            if value is None:
                env.pop(key, None)
        log_path = os.path.join(self.workdir, f"program{len(self.programs)}.log")
        with open(log_path, "w") as log:
            process = subprocess.Popen(command, env=env, stdin=subprocess.DEVNULL, stdout=log,
                                       stderr=subprocess.STDOUT, start_new_session=True)
        program = Program(self, process, log_path)
        self.programs.append(program)
        return program


def run_in_private_bus(main, argv):
    """Runs main(argv, workdir) inside dbus-run-session with a private XDG runtime
    directory, and cleans up after it whatever happens. Returns the exit code."""
    exit_on_signals()
    if _INNER_MARK in os.environ:
        workdir, *streams = os.environ.pop(_INNER_MARK).rsplit(":", 2)
        # Back to the caller's own output; the buses' chatter stays in their log.
        for target, saved in enumerate(streams, start=1):
            os.dup2(int(saved), target)
            os.close(int(saved))
        return main(argv, workdir)

    with scratch_directory("quarzik-x11-", "QUARZIK_X11_KEEP") as workdir:
        runtime = os.path.join(workdir, "runtime")
        os.mkdir(runtime, 0o700)
        sys.stdout.flush()
        streams = (os.dup(1), os.dup(2))
        env = dict(os.environ)
        env.update({_INNER_MARK: ":".join(map(str, (workdir, *streams))), "XDG_RUNTIME_DIR": runtime})
        for stale in ("DBUS_SESSION_BUS_ADDRESS", "AT_SPI_BUS_ADDRESS", "SESSION_MANAGER"):
            env.pop(stale, None)
        bus_log_path = os.path.join(workdir, "bus.log")
        inner = None
        try:
            with open(bus_log_path, "w") as bus_log:
                inner = subprocess.Popen(["dbus-run-session", "--", sys.executable, *argv], env=env,
                                         stdout=bus_log, stderr=bus_log, pass_fds=streams, start_new_session=True)
            for saved in streams:
                os.close(saved)
            code = inner.wait()
            if code not in (PASSED, FAILED, SKIPPED):
                with open(bus_log_path) as bus_log:
                    print(f"exit code {code}; the D-Bus session said:\n{bus_log.read()}", file=sys.stderr)
            return code
        finally:
            _stop(inner, grace=10.0)
