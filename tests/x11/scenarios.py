#!/usr/bin/python3
"""Quarzik on a real X server with a window manager: each scenario starts the built
program on its own screen, drives it with real input and checks what it shows.

    scenarios.py PROGRAM SCENARIO [--forbid-counter LIBRARY] [--counter-ban-probe PROBE]
                 [--reference-figures PROGRAM]
        runs one scenario: exit code 0 passed, 1 failed, 77 skipped
    scenarios.py --list
        the scenario names, one a line
"""

import argparse
import glob
import os
import re
import shutil
import signal
import stat
import subprocess
import sys
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

import straceaudit  # noqa: E402
from x11session import (  # noqa: E402
    APPLICATION_TITLE, CONTROLS, DEFAULT_TIMEOUT, LOWER_READOUT, MAIN_CAPTION, TEXT_PIXELS, UPPER_READOUT,
    Failure, ProcessUnderTest, Session, Skip, colour_faults, counter_ban_skip_reason, read_ppm, run_in_private_bus,
    wait_for, window_colours)
from harness import (  # noqa: E402 - beside x11session, which puts it on the path
    DESIGNED_FRAME, RATE, TICKS, absolute_paths, busy_programs_beside, check, check_clock_rate, main_thread_cpu_seconds,
    process_time_scenarios, run_scenario, scenario_main, wait_until_measuring)
# Far beyond the nesting a stack of queued clicks could hold before the program
# bounded it: it ran out near 2,150 levels.
FLOOD_CLICKS = 3000
# A flood used to crash the program within a second of reaching it.
FLOOD_WATCH_SECONDS = 5.0
# What the window manager lets the user do with a window (_NET_WM_ALLOWED_ACTIONS).
CLOSE_ACTION = "_NET_WM_ACTION_CLOSE"
MINIMIZE_ACTION = "_NET_WM_ACTION_MINIMIZE"
MAXIMIZE_ACTIONS = {"_NET_WM_ACTION_MAXIMIZE_HORZ", "_NET_WM_ACTION_MAXIMIZE_VERT"}
# What a window asks of the window manager (_MOTIF_WM_HINTS: flags, functions,
# decorations): a message box asks for no minimise or maximise, as function or button.
MWM_HINTS_FUNCTIONS = 0x1
MWM_HINTS_DECORATIONS = 0x2
MWM_FUNC_ALL = 0x1
MWM_FUNC_MINIMIZE = 0x8
MWM_FUNC_MAXIMIZE = 0x10
MWM_DECOR_ALL = 0x1
MWM_DECOR_MINIMIZE = 0x20
MWM_DECOR_MAXIMIZE = 0x40


def asan_options(*extra):
    """ASAN_OPTIONS for a sanitized build, the caller's own settings kept."""
    return ":".join(filter(None, [os.environ.get("ASAN_OPTIONS"), *extra]))


def without_window_manager(scenario):
    scenario.window_manager = False
    return scenario


def started(session, args, **env):
    """The program started, with its first measurement on screen."""
    program = session.start_program([args.program], **env)
    program.window()
    program.wait_readout(UPPER_READOUT, RATE)
    return program


def close_with_alt_f4(program):
    program.wait_active(program.window())
    program.key("alt+F4")
    code = program.wait_exit()
    check(code == 0, f"closing the window through the window manager ended the program with {code}")


# --- scenarios ------------------------------------------------------------------

def window_placement(session, args):
    """The outer frame sits where it was designed from the moment the window is
    visible, through the first measurement, without moving."""
    program = session.start_program([args.program])
    wanted = DESIGNED_FRAME
    first = program.frame_geometry()
    check(first == wanted, f"the window appeared with its outer frame at {first}, wanted {wanted}")
    program.wait_readout(UPPER_READOUT, RATE)
    check(program.frame_geometry() == wanted, f"the outer frame moved to {program.frame_geometry()}")


def cpu_ticks_by_mouse(session, args):
    """Two clicks on "CPU ticks" show two different counter values."""
    program = started(session, args)
    check(program.readout_text(LOWER_READOUT) == "", "the lower read-out is not empty at start")
    program.click("CPU ticks")
    first = program.wait_readout(LOWER_READOUT, TICKS).group(0)
    program.click("CPU ticks")
    program.wait_readout(LOWER_READOUT, TICKS, differs_from=first)


def enter_right_after_start(session, args):
    """Enter pressed as soon as the window is up, while the first measurement may
    still run, reaches the focused "CPU ticks"."""
    program = session.start_program([args.program])
    program.wait_active(program.window())
    program.key("Return")
    program.wait_readout(LOWER_READOUT, TICKS)
    program.wait_readout(UPPER_READOUT, RATE)


def click_during_measurement(session, args):
    """A click that arrives while "reset" measures is handled afterwards, not lost."""
    program = started(session, args)
    pid = program.pid
    check(program.readout_text(LOWER_READOUT) == "", "the lower read-out is not empty at start")
    click_ticks = ["xdotool", *program.click_args("CPU ticks")]
    shown = ""
    # On a busy machine the click may come too late, after the measurement; then
    # it proves nothing and is tried again.
    for attempt in range(1, 6):
        cpu_before = main_thread_cpu_seconds(pid)
        program.click("reset")
        # Under way, with most of it still ahead.
        wait_until_measuring(pid, cpu_before)
        session.x(click_ticks)
        cpu_at_click = main_thread_cpu_seconds(pid)
        shown = program.wait_readout(LOWER_READOUT, TICKS, differs_from=shown).group(0)
        program.wait_readout(UPPER_READOUT, RATE)
        if main_thread_cpu_seconds(pid) - cpu_at_click >= 0.03:
            print(f"the click came during the measurement at attempt {attempt}")
            return
    raise Failure("every click came after the measurement had ended; nothing was tested")


def _shown_rate(program):
    return program.wait_readout(UPPER_READOUT, RATE).group(0)


def clock_rate(session, args):
    """The clock rate agrees with the counter's advance over the kernel's raw clock,
    measured by the tests themselves."""
    program = started(session, args)
    check_clock_rate(args.reference_figures, program.pid, lambda: _shown_rate(program), lambda: program.click("reset"))


def clock_rate_beside_busy_programs(session, args):
    """... and so it does with other programs busy on the processor of the program's
    calibrating thread."""
    program = started(session, args)
    with busy_programs_beside(program.pid):
        check_clock_rate(args.reference_figures, program.pid, lambda: _shown_rate(program),
                         lambda: program.click("reset"))


def _started_under(session, args, locale):
    program = started(session, args, LC_ALL=locale)
    return (program.pid, lambda: program.click("process time"), lambda: program.click("CPU ticks"),
            lambda pattern: program.wait_readout(LOWER_READOUT, pattern), _shown_rate(program))


def _dismiss_error_box(program, message, cause):
    """The error box is up with message and one OK button; Enter takes it away and
    the program goes on."""
    try:
        box = program.wait_window(APPLICATION_TITLE)
    except Failure as failure:
        raise Failure(f"no error box after {cause}: {failure}") from None
    alert = program.accessible(APPLICATION_TITLE)
    program.accessible(message, root=alert)
    pyatspi = program.session.atspi()
    buttons = [acc.name for acc in
               pyatspi.findAllDescendants(alert, lambda acc: acc.getRole() == pyatspi.ROLE_PUSH_BUTTON)]
    check(buttons == ["OK"], f"the error box has the buttons {buttons}, wanted just 'OK'")
    program.wait_active(box)
    program.key("Return")
    program.wait_window_gone(box)
    check(program.running(), "the program ended when its error box was dismissed")


def _start_counter_forbidden(session, args, program_path, **env):
    """Starts program_path with the counter forbidden from before main, where this
    machine faults a forbidden read at all."""
    check(args.forbid_counter and args.counter_ban_probe,
          "run with --forbid-counter LIBRARY --counter-ban-probe PROBE for this scenario")
    reason = counter_ban_skip_reason(args.counter_ban_probe)
    if reason:
        raise Skip(reason)
    # An AddressSanitizer build wants its runtime first among the libraries.
    return session.start_program([program_path], LD_PRELOAD=args.forbid_counter,
                                 ASAN_OPTIONS=asan_options("verify_asan_link_order=0"), **env)


def _start_with_error_box(session, program_path, **env):
    """Starts program_path and brings up an error box on every machine, with no
    counter ban needed: a clock rate of 0, stored into the running program after its
    first measurement, makes "process time" divide by zero."""
    program = session.start_program([program_path], **env)
    program.wait_readout(UPPER_READOUT, RATE)
    program.set_double("ClockRateMHz", 0.0)
    program.click("process time")
    return program


def _allowed_actions(session, window, what):
    shown = wait_for(f"_NET_WM_ALLOWED_ACTIONS on {what}",
                     lambda: session.xprop(window, "_NET_WM_ALLOWED_ACTIONS", r"= (.+)"))
    return {action.strip() for action in shown.split(",")}


def _check_title_bar_boxes(program, box):
    """The error box asks for a close box alone and cannot be maximised; the main
    window, as the contrast, can be minimised and maximised. openbox offers to
    minimise every dialog whatever it asks (it lets no Motif hint take a button
    away), so for the minimise box the box's own request is what can be checked."""
    session = program.session
    hints = wait_for("_MOTIF_WM_HINTS on the error box",
                     lambda: session.xprop(box, "_MOTIF_WM_HINTS", r"= ((?:0x[0-9a-f]+, ){2}0x[0-9a-f]+)"))
    flags, functions, decorations = (int(value, 16) for value in hints.split(", "))
    asks_for_function = not flags & MWM_HINTS_FUNCTIONS or functions & (MWM_FUNC_ALL | MWM_FUNC_MINIMIZE
                                                                         | MWM_FUNC_MAXIMIZE)
    asks_for_button = not flags & MWM_HINTS_DECORATIONS or decorations & (MWM_DECOR_ALL | MWM_DECOR_MINIMIZE
                                                                          | MWM_DECOR_MAXIMIZE)
    check(not asks_for_function and not asks_for_button,
          f"the error box's _MOTIF_WM_HINTS ({hints}) ask for minimising or maximising")
    offered = _allowed_actions(session, box, "the error box")
    check(CLOSE_ACTION in offered and not offered & MAXIMIZE_ACTIONS,
          f"the error box offers {sorted(offered)}; wanted {CLOSE_ACTION} and none of {sorted(MAXIMIZE_ACTIONS)}")
    offered = _allowed_actions(session, program.window(), "the main window")
    check({MINIMIZE_ACTION, *MAXIMIZE_ACTIONS} <= offered,
          f"the main window offers {sorted(offered)}, without minimising and maximising")


def counter_forbidden(session, args):
    """With the counter forbidden, the first measurement and each later read show
    "Privileged instruction." in an error box with only a close box, and the program
    carries on."""
    program = _start_counter_forbidden(session, args, args.program)
    message = "Privileged instruction."
    _check_title_bar_boxes(program, program.wait_window(APPLICATION_TITLE))
    _dismiss_error_box(program, message, "the start")
    for button in ("CPU ticks", "reset"):
        program.click(button)
        _dismiss_error_box(program, message, f"a click on {button!r}")
    # A failed read leaves the read-outs as they were: empty.
    check(program.readout_text(UPPER_READOUT) == "" and program.readout_text(LOWER_READOUT) == "",
          "a read-out shows something although every counter read failed")
    check(program.find_windows(MAIN_CAPTION) == [program.window()], "the main window is gone")
    close_with_alt_f4(program)


def _title_properties(session, window):
    """The window's title properties that are set, by name (xprop shows an empty
    string as nothing at all, a string otherwise in quotes)."""
    shown = session.x(["xprop", "-id", str(window), "WM_NAME", "_NET_WM_NAME", "_NET_WM_VISIBLE_NAME"]).stdout
    return {name: value.strip('"') for name, value in
            re.findall(r'^(\w+)\([A-Z0-9_]+\) = ?(.*)$', shown, re.MULTILINE)}


def error_box_empty_title(session, args):
    """An executable named ".hidden" has an empty application title, and its error
    box has an empty title bar, not a name of the toolkit's choosing. Any error box
    shows the caption: a clock rate of 0 (stored into the running program) makes
    "process time" divide by zero."""
    hidden = os.path.join(session.workdir, ".hidden")
    shutil.copy2(args.program, hidden)
    program = _start_with_error_box(session, hidden)

    def other_window():
        windows = program.top_level_windows()
        main = program.find_windows(MAIN_CAPTION)
        return [window for window in windows if window not in main]

    boxes = wait_for("a visible window of the program other than its main window", other_window)
    check(len(boxes) == 1, f"the program shows {len(boxes)} windows besides its main window, wanted its error box")
    titles = _title_properties(session, boxes[0])
    check({"WM_NAME", "_NET_WM_NAME"} <= titles.keys() and not any(titles.values()),
          f"the error box's title properties are {titles}, wanted WM_NAME and _NET_WM_NAME, all empty")
    program.accessible("Floating point division by zero.")
    program.wait_active(boxes[0])
    program.key("Return")
    program.wait_window_gone(boxes[0])
    check(program.running(), "the program ended when its error box was dismissed")


def _catches(pid, sig):
    with open(f"/proc/{pid}/status") as status:
        caught = int(re.search(r"^SigCgt:\s*([0-9a-f]+)$", status.read(), re.MULTILINE).group(1), 16)
    return bool(caught >> (sig - 1) & 1)


def _signal_right_after_start(session, args, sig):
    """sig 50 ms after exec, while the toolkit starts. Before the program's own code
    runs nothing can catch it, and on a busy machine the loader alone may take that
    long: then the signal goes as soon as the program catches it. That the program
    catches it before the toolkit opens any connection is read from a trace, not
    left to timing."""
    log = os.path.join(session.workdir, f"signals{len(session.programs)}.log")
    tracer = session.start_program(["strace", "-f", "-qq", "-e", "trace=rt_sigaction,socket", "-o", log,
                                    args.program], ASAN_OPTIONS=asan_options("detect_leaks=0"))
    time.sleep(0.05)

    def catching():
        if not tracer.running():
            raise Failure(f"the program ended ({tracer.process.returncode}) before it caught {sig.name}")
        with open(f"/proc/{tracer.process.pid}/task/{tracer.process.pid}/children") as children:
            pid = int(children.read().split()[0])
        return pid if _catches(pid, sig) else None

    os.kill(wait_for(f"the program to catch {sig.name}", catching, interval=0.001), sig)
    code = tracer.wait_exit()
    with open(log) as trace:
        handler_or_socket = rf"^\d+\s+(socket|rt_sigaction\({sig.name}, \{{sa_handler=0x)"
        calls = [match.group(1) for match in re.finditer(handler_or_socket, trace.read(), re.MULTILINE)]
    check(calls and calls[0] != "socket",
          f"the program opened a connection before it caught {sig.name}: a {sig.name} while the toolkit starts "
          f"would end it by default")
    return code


def orderly_end(session, args):
    """Closing through the window manager, SIGTERM, SIGINT and SIGHUP each end the
    program with 0, and so does SIGTERM arriving while the program still starts."""
    def once_up(end):
        def ending(session, args):
            program = started(session, args)
            end(program)
            return program.wait_exit()
        return ending

    endings = {
        "alt+F4": once_up(close_with_alt_f4),
        "SIGTERM": once_up(lambda program: program.signal(signal.SIGTERM)),
        "SIGINT": once_up(lambda program: program.signal(signal.SIGINT)),
        "SIGHUP": once_up(lambda program: program.signal(signal.SIGHUP)),
        "SIGTERM 50 ms after exec": lambda session, args: _signal_right_after_start(session, args, signal.SIGTERM),
    }
    # Every way is tried, so that one failing does not hide another.
    wrong = []
    for how, end in endings.items():
        try:
            code = end(session, args)
        except Failure as failure:
            wrong.append(f"ending by {how}: {failure}")
            continue
        if code != 0:
            wrong.append(f"ending by {how} gave exit code {code}")
    check(not wrong, "; ".join(wrong))


def accessibility(session, args):
    """The window, its controls and the read-outs' texts are there for assistive tools."""
    pyatspi = session.atspi()
    program = started(session, args)
    frames = [child for child in program.app() if child is not None and child.name == MAIN_CAPTION]
    check(frames, f"the application has no top-level object named {MAIN_CAPTION!r}")
    frame = frames[0]
    check(frame.getRole() == pyatspi.ROLE_FRAME,
          f"{MAIN_CAPTION!r} has the role {frame.getRoleName()!r}, wanted 'frame'")
    roles = {
        "CPU ticks": pyatspi.ROLE_PUSH_BUTTON,
        "process time": pyatspi.ROLE_PUSH_BUTTON,
        "reset": pyatspi.ROLE_PUSH_BUTTON,
        "Quarzik": pyatspi.ROLE_LABEL,
    }
    for name, role in roles.items():
        acc = program.accessible(name, root=frame)
        check(acc.getRole() == role, f"{name!r} has the role {acc.getRoleName()!r}, wanted {role}")
    for readout in (UPPER_READOUT, LOWER_READOUT):
        program.accessible(readout, root=frame)
    check(program.readout_text(LOWER_READOUT) == "", "the lower read-out is not empty at start")
    press = program.accessible("CPU ticks", root=frame).queryAction()
    actions = [press.getName(i) for i in range(press.nActions)]
    check("Press" in actions, f"'CPU ticks' offers the actions {actions}, no 'Press'")
    press.doAction(actions.index("Press"))
    program.wait_readout(LOWER_READOUT, TICKS)


def no_writes_no_network(session, args):
    """A whole session writes no file, starts no other program and talks only to the X
    server and the D-Bus buses."""
    log = os.path.join(session.workdir, "strace.log")
    # A sanitized build's leak check at exit needs ptrace, which strace holds.
    program = session.start_program(["strace", "-f", "-qq", "-s", "256", "-e", "trace=%file,%network",
                                     "-o", log, args.program], ASAN_OPTIONS="detect_leaks=0")
    program.window()
    program.wait_readout(UPPER_READOUT, RATE)
    program.click("CPU ticks")
    program.wait_readout(LOWER_READOUT, TICKS)
    program.click("process time")
    program.wait_readout(LOWER_READOUT, r"\S* microsecs")
    close_with_alt_f4(program)
    with open(log) as trace:
        result = straceaudit.audit(trace, args.program, session.display,
                                   os.environ.get("DBUS_SESSION_BUS_ADDRESS", ""), os.environ["XDG_RUNTIME_DIR"])
    # Proof that the trace is the program's: it started once and reached its display.
    check(result.execs == 1 and result.display_connections > 0,
          f"the trace shows {result.execs} program starts and {result.display_connections} "
          f"connections to {session.display}; is it a trace of the program?")
    check(not result.findings, "the program did what it should not:\n  " + "\n  ".join(result.findings))


def no_runtime_directory(session, args):
    """Without XDG_RUNTIME_DIR the program names the runtime directory the system keeps
    for the user (/run/user/UID, private), where there is one, and then creates none
    and says nothing about it; where there is none it names no other, the home folder
    least of all, and the runtime directory the toolkit settles on, where it looks for
    one, is its own in the temporary folder."""
    home = os.path.join(session.workdir, "home")
    os.mkdir(home, 0o700)
    temporary = os.path.join(session.workdir, "tmp")
    os.mkdir(temporary)
    system_kept = f"/run/user/{os.geteuid()}"
    kept = os.path.isdir(system_kept) and os.stat(system_kept).st_uid == os.geteuid() \
        and stat.S_IMODE(os.stat(system_kept).st_mode) == 0o700
    print(f"{system_kept} {'is' if kept else 'is not'} the user's private runtime directory here")
    log = os.path.join(session.workdir, "strace.log")
    # fontconfig may refresh its cache, where the audit allows it, not in the new home.
    cache = os.environ.get("XDG_CACHE_HOME") or os.path.join(os.path.expanduser("~"), ".cache")
    program = session.start_program(["strace", "-f", "-qq", "-s", "256", "-e", "trace=%file", "-o", log,
                                     args.program],
                                    XDG_RUNTIME_DIR=None, HOME=home, XDG_CACHE_HOME=cache, TMPDIR=temporary,
                                    ASAN_OPTIONS=asan_options("detect_leaks=0"))
    program.window()
    program.wait_readout(UPPER_READOUT, RATE)
    close_with_alt_f4(program)
    toolkits_own = os.listdir(temporary)
    warnings = [line for line in program.log().splitlines() if "QStandardPaths" in line]
    if kept:
        check(not warnings, "the program warned about its runtime directory:\n  " + "\n  ".join(warnings))
        check(not toolkits_own, f"the toolkit made a runtime directory of its own: {toolkits_own}")
    else:
        # The toolkit settles on its runtime directory by making it private (mkdir with
        # mode 0700), where it looks for one at all: Qt 6.4 does as it starts, Qt 6.8
        # only when something asks for it. Whichever it settled on must be its own.
        with open(log) as trace:
            settled = re.findall(r'mkdir\("([^"]*)", 0700\)', trace.read())
        if not settled:
            print("the toolkit looked for no runtime directory in this run")
        check(all(os.path.dirname(path) == temporary and os.path.basename(path).startswith("runtime-")
                  for path in settled),
              f"the toolkit was given a runtime directory other than its own in {temporary}: {settled} "
              f"(it made {toolkits_own}): the program named one")
    with open(log) as trace:
        result = straceaudit.audit(trace, args.program, session.display, "", os.environ["XDG_RUNTIME_DIR"],
                                   existing_dirs=(system_kept,), writable_dirs=(temporary,))
    check(result.execs == 1, f"the trace shows {result.execs} program starts; is it a trace of the program?")
    check(not result.findings, "the program wrote to the file system:\n  " + "\n  ".join(result.findings))


def reset_flood(session, args):
    """Thousands of clicks on "reset", queued while it measures, neither crash the
    program nor take its window away."""
    program = started(session, args)
    window = program.window()
    program.wait_active(window)
    x, y = program.control_center("reset")
    try:
        sending = time.monotonic()
        session.x(["xdotool", "mousemove", str(x), str(y), "click", "--repeat", str(FLOOD_CLICKS), "--delay", "1",
                   "1"], timeout=10 * DEFAULT_TIMEOUT)
        print(f"{FLOOD_CLICKS} clicks sent in {time.monotonic() - sending:.1f} s")
        watch_until = time.monotonic() + FLOOD_WATCH_SECONDS
        while time.monotonic() < watch_until:
            check(program.running(), f"the program ended ({program.process.returncode}) under a flood of "
                                     f"{FLOOD_CLICKS} clicks on 'reset'")
            time.sleep(0.1)
        check(session.window_viewable(window), "the main window went away under the flood")
    finally:
        # Working through the flood would take it half a second a click.
        program.kill()


@without_window_manager
def alt_f4_without_window_manager(session, args):
    """With no window manager to take it, Alt+F4 on the focused window closes it, and
    the program ends with 0."""
    program = started(session, args)
    session.focus(program.window())
    program.key("alt+F4")
    code = program.wait_exit()
    check(code == 0, f"Alt+F4 without a window manager ended the program with {code}")


def at_density(density):
    """The scenario's screen has this many pixels per inch."""
    def mark(scenario):
        scenario.density = density
        return scenario
    return mark


def _control_rectangles(session, program, names=("CPU ticks", "process time", "reset")):
    """Client rectangles of the named controls, as assistive technology reports them."""
    pyatspi = session.atspi()
    x, y = program.client_origin()
    rectangles = {}
    for name in names:
        left, top, width, height = program.accessible(name).queryComponent().getExtents(pyatspi.DESKTOP_COORDS)
        rectangles[name] = (left - x, top - y, width, height)
    return rectangles


@at_density(98)
def designed_size_just_off_96_dpi(session, args):
    """At 97 to 100 pixels per inch the window font keeps its designed 11 pixels, so
    nothing is scaled: the buttons stand at their designed places and sizes, whatever
    the line height of the face standing in for the designed one."""
    program = started(session, args)
    shown = _control_rectangles(session, program)
    wanted = {name: CONTROLS[name] for name in shown}
    check(shown == wanted, f"at 98 dpi the buttons are at {shown}, wanted {wanted}")


# The ways a desktop states the screen's density (Xft.dpi, and the toolkit's scale
# factors, the global one and the per-screen one), each with the density an
# ordinary program of the toolkit sees there: its device pixel ratio times its
# logical dots per inch. The program applies that density once, in device pixels.
DENSITY_ROWS = [
    (96, {}, 96),
    (120, {}, 120),
    (144, {}, 144),
    (192, {}, 192),
    (192, {"QT_SCREEN_SCALE_FACTORS": "2"}, 192),
    (144, {"QT_SCREEN_SCALE_FACTORS": "1.5"}, 144),
    (96, {"QT_SCALE_FACTOR": "2"}, 192),
    (192, {"QT_SCALE_FACTOR": "2"}, 384),
]
# The controls' client rectangles in device pixels at each density, with Liberation
# Sans standing in for the window's face: its lines at the scaled window font are as
# 17, 21, 27 and 53 to the designed 13.
SCALED_CONTROLS = {
    96: CONTROLS,
    120: {"CPU ticks": (10, 105, 127, 32), "process time": (157, 105, 127, 32), "reset": (303, 42, 75, 33),
          "counter value or process time": (10, 157, 274, 33), "clock rate": (10, 42, 274, 33)},
    144: {"CPU ticks": (13, 129, 157, 41), "process time": (194, 129, 157, 41), "reset": (375, 52, 92, 40),
          "counter value or process time": (13, 194, 338, 40), "clock rate": (13, 52, 338, 40)},
    192: {"CPU ticks": (17, 166, 201, 52), "process time": (249, 166, 202, 52), "reset": (482, 66, 118, 52),
          "counter value or process time": (17, 249, 434, 52), "clock rate": (17, 66, 434, 52)},
    384: {"CPU ticks": (33, 326, 395, 102), "process time": (489, 326, 396, 102), "reset": (946, 130, 232, 102),
          "counter value or process time": (33, 489, 852, 102), "clock rate": (33, 130, 852, 102)},
}


def densities(session, args):
    """For every way of stating the density, the outer frame stays as designed and
    the controls are scaled once, by the density an ordinary program sees."""
    wrong = []
    for xft_dpi, scale_env, density in DENSITY_ROWS:
        row = f"Xft.dpi {xft_dpi}" + "".join(f" + {name}={value}" for name, value in scale_env.items())
        session.set_xft_dpi(xft_dpi)
        program = started(session, args, **scale_env)
        frame = program.frame_geometry()
        shown = _control_rectangles(session, program, CONTROLS)
        print(f"{row}: frame {frame}, controls {shown}")
        if frame != DESIGNED_FRAME:
            wrong.append(f"{row}: the outer frame is {frame}, wanted {DESIGNED_FRAME}")
        if shown != SCALED_CONTROLS[density]:
            wrong.append(f"{row}: the controls are at {shown}, wanted those of {density} dpi "
                         f"{SCALED_CONTROLS[density]}")
        close_with_alt_f4(program)
    check(not wrong, "\n".join(wrong))


def without_display(session, args):
    """Where no display can be reached, the program says which in one line and ends
    with 1: no abort, no core dump."""
    missing = os.path.join(session.workdir, "no-such-socket")
    cases = [
        ({"DISPLAY": None}, "DISPLAY"),
        ({"DISPLAY": ":5999"}, '":5999"'),
        ({"DISPLAY": None, "WAYLAND_DISPLAY": missing}, f'"{missing}"'),
    ]
    wrong = []
    for env, named in cases:
        program = session.start_program([args.program], accessible=False, **env)
        code = program.wait_exit()
        lines = program.log().splitlines()
        print(f"{env}: exit code {code}, said {lines}")
        if code != 1 or len(lines) != 1 or named not in lines[0]:
            wrong.append(f"with {env} the program ended with {code} and said {lines}; wanted exit code 1 "
                         f"and one line naming {named}")
    check(not wrong, "\n".join(wrong))


def latin1_file_name(session, args):
    """An executable whose name is Latin-1, not UTF-8, has a caption decoded as the
    system decodes file names, not an empty one, and shows no window but its main
    window and its error box."""
    renamed = os.path.join(os.fsencode(session.workdir), b"\xC4rger.bin")
    shutil.copy2(args.program, renamed)
    program = _start_with_error_box(session, renamed)
    wanted = "\N{REPLACEMENT CHARACTER}rger"
    box = program.wait_window(wanted)
    check(set(program.top_level_windows()) == {program.window(), box},
          f"the program shows the windows {program.top_level_windows()}, wanted its main window and "
          f"its error box titled {wanted!r}")
    program.wait_active(box)
    program.key("Return")
    program.wait_window_gone(box)


def _window_area(session, window):
    """The window's place on the screen without its frame: left, top, width, height."""
    info = session.x(["xwininfo", "-id", str(window)]).stdout
    return tuple(int(re.search(pattern, info).group(1)) for pattern in (
        r"Absolute upper-left X:\s+(-?\d+)", r"Absolute upper-left Y:\s+(-?\d+)",
        r"\n\s*Width:\s+(\d+)", r"\n\s*Height:\s+(\d+)"))


def _error_box_picture(session, args, name, **env):
    program = _start_with_error_box(session, args.program, **env)
    box = program.wait_window(APPLICATION_TITLE)
    program.accessible("Floating point division by zero.")
    program.wait_active(box)
    # Pixels alone: a PNG would carry the time it was made.
    path = os.path.join(session.workdir, f"{name}.ppm")
    session.screenshot(path, _window_area(session, box))
    program.kill()
    with open(path, "rb") as picture:
        return picture.read()


def error_box_look_on_gnome(session, args):
    """Under the toolkit's own GNOME theme, which names an icon theme (Adwaita) and
    gives no colours, the error box looks as it does under no desktop at all: the
    classic look, with the style's own icon, not the icon theme's."""
    plain = _error_box_picture(session, args, "plain", XDG_CURRENT_DESKTOP=None, DESKTOP_SESSION=None,
                               QT_QPA_PLATFORMTHEME=None)
    # Named, with no desktop named: the toolkit prefers a theme plugin for any name it
    # tries, and the GTK theme's, where it is installed, would stand in for GNOME.
    gnome = _error_box_picture(session, args, "gnome", XDG_CURRENT_DESKTOP=None, DESKTOP_SESSION=None,
                               QT_QPA_PLATFORMTHEME="gnome")
    check(plain == gnome, "the error box under the toolkit's GNOME theme differs from the one under no desktop; "
                          f"see {session.workdir}/plain.ppm and gnome.ppm (QUARZIK_X11_KEEP=1 keeps them)")


# qt6ct's colour schemes give one colour a role of the toolkit's palette, in the
# toolkit's order of roles; the ones the window shows, by their place in that list.
SCHEME_ROLES = {"WindowText": 0, "Button": 1, "Light": 2, "Dark": 4, "ButtonText": 8, "Window": 10}
DARK_SCHEME = "/usr/share/qt6ct/colors/darker.conf"
# A high-contrast scheme as Windows' "High Contrast Black" has it: black faces, yellow
# text, white bevels and a grey shadow, in qt6ct's format (Active, Inactive and
# Disabled alike).
HIGH_CONTRAST_COLOURS = ("#ffffff00, #ff000000, #ffffffff, #ff000000, #ff808080, #ff808080, #ffffff00, "
                         "#ffffffff, #ffffff00, #ff000000, #ff000000, #ffffffff, #ff00ffff, #ff000000, "
                         "#ffffff00, #ff00ff00, #ff000000, #ff000000, #ff000000, #ffffff00, #ff808080")
# A light face: every channel at least this bright; a dark one: none brighter than
# DARK_FACE. Text on a light face has no channel brighter than DARK_TEXT.
LIGHT_FACE = 192
DARK_FACE = 96
DARK_TEXT = 64
BLACK = (0, 0, 0)
# A dark colour scheme as KDE's Plasma writes it into kdeglobals, by group and key:
# the window's colours and the buttons' (apart, so that each shows where it is used;
# the buttons' text light blue, far from any grey a light face is drawn with).
KDE_SCHEME = {"Window": {"BackgroundNormal": (32, 35, 38), "ForegroundNormal": (252, 252, 252)},
              "Button": {"BackgroundNormal": (49, 54, 59), "ForegroundNormal": (160, 210, 255)}}
# The toolkit's GTK platform theme, through which GNOME's style reaches Qt programs.
GTK_THEME_PLUGIN = "libqgtk3.so"


def _toolkit_plugin(kind, name):
    """The path of the toolkit's plugin name of kind (a folder of plugins), where it is
    installed: in QT_PLUGIN_PATH's folders or Debian's folder of the toolkit's own."""
    folders = [folder for folder in os.environ.get("QT_PLUGIN_PATH", "").split(":") if folder]
    folders += glob.glob("/usr/lib/*/qt6/plugins")
    return next((path for path in (os.path.join(folder, kind, name) for folder in folders)
                 if os.path.exists(path)), None)


def _qt6ct_config(session, case, settings):
    """An XDG configuration folder whose qt6ct.conf holds settings."""
    config = os.path.join(session.workdir, f"config-{case}")
    os.makedirs(os.path.join(config, "qt6ct"))
    with open(os.path.join(config, "qt6ct", "qt6ct.conf"), "w") as conf:
        conf.write(settings)
    return config


def _scheme_colours(path):
    """The active colours of a qt6ct scheme, by the roles the window shows."""
    with open(path) as scheme:
        listed = re.search(r"^active_colors=(.*)$", scheme.read(), re.MULTILINE).group(1).split(",")
    return {role: tuple(bytes.fromhex(listed[index].strip()[-6:])) for role, index in SCHEME_ROLES.items()}


def _error_box_colour_faults(session, program, case, face, text=None):
    """What of the error box's colours differs from the face and text wanted (the text
    unchecked when None): the box comes up when "process time" divides by a clock
    rate of 0."""
    program.set_double("ClockRateMHz", 0.0)
    program.click("process time")
    box = program.wait_window(APPLICATION_TITLE)
    program.accessible("Floating point division by zero.")
    program.wait_active(box)
    colours = session.picture(f"{case}-error-box").colours(_window_area(session, box))
    program.key("Return")
    program.wait_window_gone(box)
    faults = []
    if colours.most_common(1)[0][0] != face:
        faults.append(f"the error box's face is {colours.most_common(1)[0][0]}, wanted {face}")
    if text is not None and colours[text] < TEXT_PIXELS:
        faults.append(f"the error box has {colours[text]} pixels in the text colour {text}")
    return faults


def _lightness_faults(shown, dark):
    """What of window_colours' shown is not a light face with dark text (or, with dark,
    a dark face with light text), for a scheme whose exact colours the toolkit derives
    from the desktop's theme: the face, a button's face, and the read-out's, the
    heading's and a caption's text."""
    def face_ok(colour):
        return max(colour) <= DARK_FACE if dark else min(colour) >= LIGHT_FACE

    def text_ok(colour):
        return min(colour) >= LIGHT_FACE if dark else max(colour) <= DARK_TEXT

    wanted = "dark" if dark else "light"
    faults = [f"{what} is {shown[what]}, not {wanted}" for what in ("face", "button face") if not face_ok(shown[what])]
    for what in ("read-out", "heading", "caption"):
        if sum(count for colour, count in shown[what].items() if text_ok(colour)) < TEXT_PIXELS:
            faults.append(f"the {what}'s text is not {'light' if dark else 'dark'}: {shown[what].most_common(4)}")
    return faults


def _plain_faults(session, program, shown):
    """The toolkit's own colours, where the desktop gives none: a light grey face with
    black text."""
    return colour_faults(shown, lambda colour: min(colour) >= LIGHT_FACE, shown["face"], BLACK, BLACK)


def _qt6ct_case(session, case, scheme):
    """qt6ct with the colour scheme file scheme: the window and the error box in its
    colours."""
    config = _qt6ct_config(session, case, f"[Appearance]\ncustom_palette=true\ncolor_scheme_path={scheme}\n")
    colours = _scheme_colours(scheme)

    def faults(session, program, shown):
        return (colour_faults(shown, colours["Window"], colours["Button"], colours["WindowText"],
                              colours["ButtonText"], (colours["Dark"], colours["Light"]))
                + _error_box_colour_faults(session, program, case, colours["Window"], colours["WindowText"]))
    return {"QT_QPA_PLATFORMTHEME": "qt6ct", "XDG_CONFIG_HOME": config}, faults


def _kde_case(session, case):
    """A KDE session (Plasma on X11) whose colour scheme, as Plasma writes it into
    kdeglobals, is a dark one: the window and the error box in its colours."""
    config = os.path.join(session.workdir, f"config-{case}")
    os.makedirs(config)
    with open(os.path.join(config, "kdeglobals"), "w") as globals_file:
        for group, colours in KDE_SCHEME.items():
            globals_file.write(f"[Colors:{group}]\n" + "".join(
                f"{key}={','.join(map(str, colour))}\n" for key, colour in colours.items()))

    def faults(session, program, shown):
        window, button = KDE_SCHEME["Window"], KDE_SCHEME["Button"]
        return (colour_faults(shown, window["BackgroundNormal"], button["BackgroundNormal"],
                              window["ForegroundNormal"], button["ForegroundNormal"])
                + _error_box_colour_faults(session, program, case, window["BackgroundNormal"],
                                           window["ForegroundNormal"]))
    return {"XDG_CONFIG_HOME": config, "XDG_CURRENT_DESKTOP": "KDE", "KDE_SESSION_VERSION": "5",
            "KDE_FULL_SESSION": "true"}, faults


def _gnome_case(dark, through_gtk):
    """A GNOME session in its light or dark style, as GTK programs take it, with the
    toolkit's GTK platform theme (qt6-gtk-platformtheme) or, without it, the toolkit's
    own GNOME theme, which gives no colours: the window stays as it is with none."""
    env = {"XDG_CURRENT_DESKTOP": "GNOME", "DESKTOP_SESSION": "gnome", "GTK_THEME": "Adwaita:dark" if dark else None,
           # GTK's own accessibility bridge would put a second, empty application of the
           # program's on the accessibility bus, where the test looks for the read-outs.
           "NO_AT_BRIDGE": "1"}
    if not through_gtk:
        # What the toolkit takes for GNOME where its GTK theme is not installed. The
        # toolkit prefers a theme plugin for any name it tries to a theme of its own:
        # with no desktop named, the GTK theme is not among them.
        env.update(QT_QPA_PLATFORMTHEME="gnome", XDG_CURRENT_DESKTOP=None, DESKTOP_SESSION=None)
        return env, _plain_faults

    def faults(session, program, shown):
        return (_lightness_faults(shown, dark)
                + _error_box_colour_faults(session, program, f"gnome-{'dark' if dark else 'light'}", shown["face"]))
    return env, faults


def _check_colours(session, args, cases):
    """Starts the program under each of cases (name: the environment a desktop sets,
    and what tells the faults of the window that shows) and checks what shows."""
    empty = _qt6ct_config(session, "empty", "")
    wrong = []
    for case, (env, faults_of) in cases.items():
        # No desktop to take a theme from but the one the case names.
        program = started(session, args, **{"XDG_CONFIG_HOME": empty, "QT_QPA_PLATFORMTHEME": None,
                                            "XDG_CURRENT_DESKTOP": None, "DESKTOP_SESSION": None,
                                            "KDE_FULL_SESSION": None, "KDE_SESSION_VERSION": None,
                                            "GTK_THEME": None, **env})
        shown = window_colours(session, program.client_origin(), case)
        print(f"{case}: {shown['picture']}")
        wrong += [f"{case}: {fault}" for fault in faults_of(session, program, shown)]
        close_with_alt_f4(program)
    check(not wrong, "\n".join(wrong))


def desktop_colours(session, args):
    """The window takes its colours from the desktop's colour scheme where the desktop
    gives one to the toolkit: qt6ct's (a dark scheme and a high-contrast one) and
    KDE's. The face, the buttons, the read-outs and their sunken borders, the heading,
    every text and the error box are in the scheme's colours. Where the desktop gives
    none (no theme, or GNOME's dark style without the toolkit's GTK theme) the face is
    a light grey with black text."""
    if shutil.which("qt6ct") is None:
        raise Skip("qt6ct is not installed (Debian package qt6ct)")
    # qt6ct is here: a lost scheme is lost coverage, not a machine that lacks a tool.
    check(os.path.exists(DARK_SCHEME), f"qt6ct is installed but its colour scheme {DARK_SCHEME} is missing")
    high_contrast = os.path.join(session.workdir, "high-contrast.conf")
    with open(high_contrast, "w") as scheme:
        scheme.write("[ColorScheme]\n" + "".join(f"{group}_colors={HIGH_CONTRAST_COLOURS}\n"
                                                 for group in ("active", "inactive", "disabled")))
    _check_colours(session, args, {
        "qt6ct-dark": _qt6ct_case(session, "qt6ct-dark", DARK_SCHEME),
        "qt6ct-high-contrast": _qt6ct_case(session, "qt6ct-high-contrast", high_contrast),
        "kde-dark": _kde_case(session, "kde-dark"),
        "gnome-dark-without-gtk-theme": _gnome_case(dark=True, through_gtk=False),
        "no-theme": ({}, _plain_faults),
    })


def gnome_colours(session, args):
    """Under GNOME the window takes its light style's colours and its dark one's
    through the toolkit's GTK theme: a light face with dark text, a dark face with
    light text, the error box's face the window's."""
    if not _toolkit_plugin("platformthemes", GTK_THEME_PLUGIN):
        raise Skip(f"the toolkit's GTK theme is not installed (no {GTK_THEME_PLUGIN}; Debian package "
                   "qt6-gtk-platformtheme)")
    _check_colours(session, args, {"gnome-light": _gnome_case(dark=False, through_gtk=True),
                                   "gnome-dark": _gnome_case(dark=True, through_gtk=True)})


# A desktop font that differs from the toolkit's default in every property qt6ct
# keeps of it (the font's text form): family DejaVu Serif, 14 points, a serif style
# hint, bold, italic, underlined, struck out, fixed pitch, all capitals, 2 pixels
# between letters and 6 more between words, condensed, not antialiased, and a style
# name. Bold, as the faces that stand in for the window's fonts have it (a weight
# they lack, such as light, would show in the regular face, as designed, whether the
# window took it or not).
DESKTOP_FONT = "DejaVu Serif,14,-1,1,700,1,1,1,1,0,1,1,2,6,75,256,Bold Italic"
# A style sheet that would turn the classic buttons into red ones with round corners.
DESKTOP_STYLE_SHEET = "QPushButton { background-color: #ff0000; border: 2px solid #000000; border-radius: 8px; }\n"
# A process time that always reads the same: the work's cycles over a clock rate of
# 10^30 MHz show as a zero, however it is written.
HUGE_RATE_MHZ = 1e30
ZERO_TIME = r"[0.,]* microsecs"
# The densities the window is compared at: the design's, and one where the window
# font's line height scales the controls.
DESIGN_CHECK_DENSITIES = (96, 120)
# The read-outs' sunken border is a line this wide; their text may touch it.
READOUT_LINE = 1


def _design_picture(session, args, case, **env):
    """The window's client area, started under env, once its read-outs show the clock
    rate and a process time of zero. The picture is kept as case.ppm."""
    program = started(session, args, XDG_CURRENT_DESKTOP=None, DESKTOP_SESSION=None, KDE_FULL_SESSION=None,
                      **env)
    program.set_double("ClockRateMHz", HUGE_RATE_MHZ)
    # By keyboard, where the controls stand at any density: from "CPU ticks", which
    # has the focus at start, to "process time".
    program.wait_active(program.window())
    program.key("Tab", "Return")
    program.wait_readout(LOWER_READOUT, ZERO_TIME)
    path = os.path.join(session.workdir, f"{case}.ppm")
    area = _window_area(session, program.window())
    pictures = [None]

    def settled():
        # The screen may lag a moment behind the read-out's text.
        session.screenshot(path, area)
        last, pictures[0] = pictures[0], read_ppm(path)
        return last == pictures[0]

    wait_for(f"{case}: the window's picture to settle", settled)
    close_with_alt_f4(program)
    return pictures[0]


def _rate_inside(density):
    """The clock rate differs from one run to the next on a busy machine: its
    read-out's inside at density is left out of the comparison. The process time
    below it, in the same face at a larger size, shows the read-outs' font."""
    left, top, width, height = SCALED_CONTROLS[density][UPPER_READOUT]
    return (left + READOUT_LINE, top + READOUT_LINE, width - 2 * READOUT_LINE, height - 2 * READOUT_LINE)


def _pixels_outside(picture, rectangle):
    """A picture's pixels (read_ppm's) but those in rectangle, in rows."""
    width, height, data = picture
    left, top, inner_width, inner_height = rectangle
    return [data[(y * width + x) * 3:(y * width + x) * 3 + 3] for y in range(height) for x in range(width)
            if not (left <= x < left + inner_width and top <= y < top + inner_height)]


def desktop_theme_keeps_design(session, args):
    """What a desktop's theme gives the toolkit beyond its colours leaves the window
    as it is with no theme, to the pixel, at the design's density and at one where
    the window font's line height scales the controls: a desktop font that differs
    in every property (the window's fonts are the designed ones, all through, and so
    is the line height the scaling goes by), and a style sheet for buttons (they stay
    classic). Both come through qt6ct, with no colour scheme of its own."""
    if shutil.which("qt6ct") is None:
        raise Skip("qt6ct is not installed (Debian package qt6ct)")
    style_sheet = os.path.join(session.workdir, "red-buttons.qss")
    with open(style_sheet, "w") as sheet:
        sheet.write(DESKTOP_STYLE_SHEET)
    configs = {case: _qt6ct_config(session, case, settings) for case, settings in (
        ("no-theme", ""), ("font", f'[Fonts]\ngeneral="{DESKTOP_FONT}"\n'),
        ("style-sheet", f"[Interface]\nstylesheets={style_sheet}\n"))}
    wrong = []
    for density in DESIGN_CHECK_DENSITIES:
        session.set_xft_dpi(density)
        plain = _design_picture(session, args, f"no-theme-{density}", QT_QPA_PLATFORMTHEME=None,
                                XDG_CONFIG_HOME=configs["no-theme"])
        for case in ("font", "style-sheet"):
            name = f"{case}-{density}"
            themed = _design_picture(session, args, name, QT_QPA_PLATFORMTHEME="qt6ct", XDG_CONFIG_HOME=configs[case])
            shown, wanted = (_pixels_outside(picture, _rate_inside(density)) for picture in (themed, plain))
            if themed[:2] != plain[:2] or shown != wanted:
                differing = sum(a != b for a, b in zip(shown, wanted))
                wrong.append(f"with qt6ct's {case} at {density} dpi the window ({themed[0]}x{themed[1]}) differs "
                             f"from the one with no theme ({plain[0]}x{plain[1]}) in {differing} pixels; see "
                             f"{session.workdir}/no-theme-{density}.ppm and {name}.ppm (QUARZIK_X11_KEEP=1 keeps "
                             "them)")
    check(not wrong, "\n".join(wrong))


def without_x_server(scenario):
    scenario.x_server = False
    return scenario


@without_x_server
def wayland_without_x(session, args):
    """On a Wayland compositor with no X server at all (weston, headless) the program
    opens its window, shows the clock rate, and SIGTERM ends it with 0; also where
    DISPLAY names an X server that is gone, which the toolkit tries first."""
    runtime = os.environ["XDG_RUNTIME_DIR"]
    socket = "quarzik-weston"
    log_path = os.path.join(session.workdir, "weston.log")
    with open(log_path, "w") as log:
        weston = subprocess.Popen(["weston", "--backend=headless-backend.so", f"--socket={socket}", "--idle-time=0"],
                                  env=session.env(), stdin=subprocess.DEVNULL, stdout=log, stderr=subprocess.STDOUT,
                                  start_new_session=True)
    session.programs.append(ProcessUnderTest(session, weston, log_path))
    wait_for("weston's socket", lambda: os.path.exists(os.path.join(runtime, socket)))
    for stale_display in (None, ":5999"):
        program = session.start_program([args.program], WAYLAND_DISPLAY=socket, QT_QPA_PLATFORM=None,
                                        DISPLAY=stale_display)
        program.wait_readout(UPPER_READOUT, RATE)
        program.signal(signal.SIGTERM)
        code = program.wait_exit()
        check(code == 0, f"SIGTERM on Wayland (DISPLAY={stale_display}) ended the program with {code}; "
                         f"its output:\n{program.log()}")


SCENARIOS = {
    "window_placement": window_placement,
    "cpu_ticks_by_mouse": cpu_ticks_by_mouse,
    "enter_right_after_start": enter_right_after_start,
    "click_during_measurement": click_during_measurement,
    "clock_rate": clock_rate,
    "clock_rate_beside_busy_programs": clock_rate_beside_busy_programs,
    **process_time_scenarios(_started_under),
    "counter_forbidden": counter_forbidden,
    "error_box_empty_title": error_box_empty_title,
    "orderly_end": orderly_end,
    "accessibility": accessibility,
    "no_writes_no_network": no_writes_no_network,
    "no_runtime_directory": no_runtime_directory,
    "reset_flood": reset_flood,
    "alt_f4_without_window_manager": alt_f4_without_window_manager,
    "designed_size_just_off_96_dpi": designed_size_just_off_96_dpi,
    "densities": densities,
    "without_display": without_display,
    "latin1_file_name": latin1_file_name,
    "error_box_look_on_gnome": error_box_look_on_gnome,
    "desktop_colours": desktop_colours,
    "gnome_colours": gnome_colours,
    "desktop_theme_keeps_design": desktop_theme_keeps_design,
    "wayland_without_x": wayland_without_x,
}


def parse(argv):
    parser = argparse.ArgumentParser(usage=__doc__)
    parser.add_argument("program")
    parser.add_argument("scenario", choices=SCENARIOS)
    parser.add_argument("--forbid-counter", metavar="LIBRARY")
    parser.add_argument("--counter-ban-probe", metavar="PROBE")
    parser.add_argument("--reference-figures", metavar="PROGRAM")
    return absolute_paths(parser.parse_args(argv), "program", "forbid_counter", "counter_ban_probe",
                          "reference_figures")


def inner_main(argv, workdir):
    args = parse(argv[1:])
    started_at = time.monotonic()
    scenario = SCENARIOS[args.scenario]
    with Session(workdir, window_manager=getattr(scenario, "window_manager", True),
                 density=getattr(scenario, "density", None), x_server=getattr(scenario, "x_server", True)) as session:
        return run_scenario(args.scenario, scenario, session, args, started_at)


def run(argv):
    parse(argv)  # usage errors before any server is started
    return run_in_private_bus(inner_main, [os.path.abspath(sys.argv[0]), *argv])


if __name__ == "__main__":
    sys.exit(scenario_main(SCENARIOS, run))
