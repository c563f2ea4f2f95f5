#!/usr/bin/python3
"""Quarzik on a real X server with a window manager: each scenario starts the built
program on its own screen, drives it with real input and checks what it shows.

    scenarios.py PROGRAM SCENARIO     run one scenario (exit 0 pass, 1 fail, 77 skip)
    scenarios.py --list               the scenario names, one a line
"""

import os
import re
import signal
import subprocess
import sys
import time
import traceback

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

from x11session import (  # noqa: E402
    APPLICATION_TITLE, CONTROLS, LOWER_READOUT, MAIN_CAPTION, UPPER_READOUT, Failure, Session, Skip,
    run_in_private_bus, wait_for)
import straceaudit  # noqa: E402

RATE = r"\d+ MHz"
TICKS = r"[0-9a-f]{16}"
SKIPPED = 77


def check(condition, message):
    if not condition:
        raise Failure(message)


def started(session, program_path, **env):
    """The program started and its first measurement on screen."""
    program = session.start_program([program_path], **env)
    program.window()
    program.wait_readout(UPPER_READOUT, RATE)
    return program


def close_with_alt_f4(session, program):
    window = program.window()
    program.wait_active(window)
    program.key("alt+F4")
    code = program.wait_exit()
    check(code == 0, f"closing the window through the window manager ended the program with {code}")


# --- scenarios ------------------------------------------------------------------

def window_placement(session, program_path):
    """The outer frame sits where it was designed, and the rate is shown once up."""
    program = session.start_program([program_path])
    wanted = (710, 131, 316, 203)
    # The window manager frames and places the window while it comes up.
    seen = []
    try:
        wait_for("the outer frame to settle", lambda: seen.append(program.frame_geometry()) or seen[-1] == wanted)
    except Failure:
        raise Failure(f"the outer frame is {seen[-1] if seen else None}, wanted {wanted}") from None
    program.wait_readout(UPPER_READOUT, RATE)
    check(program.frame_geometry() == wanted, f"the outer frame moved to {program.frame_geometry()}")


def cpu_ticks_by_mouse(session, program_path):
    """Two clicks on "CPU ticks" show two different counter values."""
    program = started(session, program_path)
    seen = []
    for _ in range(2):
        program.click("CPU ticks")
        shown = program.wait_readout(LOWER_READOUT, TICKS, differs_from=seen[-1] if seen else None).group(0)
        seen.append(shown)
    check(seen[0] != seen[1], f"both clicks showed {seen[0]}")


def enter_right_after_start(session, program_path):
    """Enter pressed as soon as the window is up, while the first measurement may
    still run, reaches the focused "CPU ticks"."""
    program = session.start_program([program_path])
    window = program.window()
    program.wait_active(window)
    program.key("Return")
    program.wait_readout(LOWER_READOUT, TICKS)
    program.wait_readout(UPPER_READOUT, RATE)


def _main_thread_cpu_seconds(pid):
    with open(f"/proc/{pid}/task/{pid}/stat") as stat:
        fields = stat.read().rsplit(")", 1)[1].split()
    return (int(fields[11]) + int(fields[12])) / os.sysconf("SC_CLK_TCK")


def click_during_measurement(session, program_path):
    """A click that arrives while "reset" measures is handled afterwards, not lost."""
    program = started(session, program_path)
    pid = program.pid
    check(program.readout_text(LOWER_READOUT) == "", "the lower read-out is not empty at start")
    cpu_before = _main_thread_cpu_seconds(pid)
    program.click("reset")
    # The measurement spins on the main thread; once it has burnt a good part of a
    # tenth of a second, it is under way and the rest of its half second is still ahead.
    wait_for("the program to start measuring",
             lambda: _main_thread_cpu_seconds(pid) - cpu_before >= 0.05, interval=0.005)
    program.click("CPU ticks")
    cpu_at_click = _main_thread_cpu_seconds(pid)
    program.wait_readout(LOWER_READOUT, TICKS)
    program.wait_readout(UPPER_READOUT, RATE)
    # The measurement went on after the click arrived: it really came in meanwhile.
    check(_main_thread_cpu_seconds(pid) - cpu_at_click >= 0.05,
          "the measurement had already ended when the second click was sent")


def _process_time(session, program_path, locale, separator):
    program = started(session, program_path, LC_ALL=locale)
    previous = None
    # Up to four decimals and no trailing zeros: a whole number of microseconds has
    # no separator at all, so click until one with a fraction turns up.
    for _ in range(10):
        program.click("process time")
        shown = program.wait_readout(LOWER_READOUT, r"\d*(?:[.,]\d{1,4})? microsecs", differs_from=previous)
        previous = shown.group(0)
        if re.search(r"[.,]", previous):
            break
    check(re.fullmatch(r"\d*" + re.escape(separator) + r"\d{1,4} microsecs", previous),
          f"under LC_ALL={locale} the process time reads {previous!r}, wanted {separator!r} as separator")


def process_time(session, program_path):
    """"process time" shows microseconds with a decimal point by default."""
    _process_time(session, program_path, "C.UTF-8", ".")


def process_time_decimal_comma(session, program_path):
    """... and with the user's decimal comma under a German locale."""
    available = subprocess.run(["locale", "-a"], capture_output=True, text=True).stdout.lower().split()
    if not {"de_de.utf8", "de_de.utf-8"} & set(available):
        raise Skip("the locale de_DE.UTF-8 is not generated (scripts/test generates it)")
    _process_time(session, program_path, "de_DE.UTF-8", ",")


COUNTER_FORBIDDEN_LAUNCHER = (
    "import ctypes, os, sys\n"
    "libc = ctypes.CDLL(None, use_errno=True)\n"
    "PR_SET_TSC, PR_TSC_SIGSEGV = 26, 2\n"
    "if libc.prctl(PR_SET_TSC, PR_TSC_SIGSEGV, 0, 0, 0) != 0:\n"
    "    sys.exit('prctl(PR_SET_TSC): ' + os.strerror(ctypes.get_errno()))\n"
    "os.execv(sys.argv[1], sys.argv[1:])\n")


def _dismiss_error_box(program, message):
    box = program.wait_window(APPLICATION_TITLE)
    check(program.accessible(message, root=program.app()) is not None, f"the box does not say {message!r}")
    program.wait_active(box)
    program.key("Return")
    program.wait_window_gone(box)
    check(program.running(), "the program ended when its error box was dismissed")


def counter_forbidden(session, program_path):
    """With the counter read forbidden, each read shows "Privileged instruction." in an
    error box and the program carries on."""
    launcher = [sys.executable, "-c", COUNTER_FORBIDDEN_LAUNCHER]
    probe = subprocess.run([*launcher, "/bin/true"], capture_output=True, text=True, timeout=20)
    if probe.returncode == -signal.SIGSEGV:
        # glibc's dynamic loader reads the counter (its start-up timer) before any
        # program code runs, and the kernel's clock_gettime does too where the clock
        # source is the time-stamp counter.
        raise Skip("no dynamically linked program can start here with the counter forbidden: "
                   "/bin/true dies of SIGSEGV before main")
    check(probe.returncode == 0, f"the launcher failed: {probe.stderr.strip()}")
    program = session.start_program([*launcher, program_path])
    message = "Privileged instruction."
    _dismiss_error_box(program, message)  # the first measurement, at start
    for button in ("CPU ticks", "reset"):
        program.click(button)
        _dismiss_error_box(program, message)
    check(program.find_windows(MAIN_CAPTION) == [program.window()], "the main window is gone")
    close_with_alt_f4(session, program)


def orderly_end(session, program_path):
    """Closing through the window manager, SIGTERM and SIGINT each end the program with 0."""
    endings = {
        "alt+F4": lambda program: close_with_alt_f4(session, program),
        "SIGTERM": lambda program: program.signal(signal.SIGTERM),
        "SIGINT": lambda program: program.signal(signal.SIGINT),
    }
    for how, end in endings.items():
        program = started(session, program_path)
        end(program)
        code = program.wait_exit()
        check(code == 0, f"ending by {how} gave exit code {code}")


def accessibility(session, program_path):
    """The window, its controls and the read-outs' texts are there for assistive tools."""
    pyatspi = session.atspi()
    program = started(session, program_path)
    frames = [child for child in program.app() if child is not None and child.name == MAIN_CAPTION]
    check(frames, f"the application has no top-level object named {MAIN_CAPTION!r}")
    frame = frames[0]
    check(frame.getRole() == pyatspi.ROLE_FRAME,
          f"{MAIN_CAPTION!r} has the role {frame.getRoleName()!r}, wanted 'frame'")
    expected = {
        "CPU ticks": pyatspi.ROLE_PUSH_BUTTON,
        "process time": pyatspi.ROLE_PUSH_BUTTON,
        "reset": pyatspi.ROLE_PUSH_BUTTON,
        "Quarzik": pyatspi.ROLE_LABEL,
        UPPER_READOUT: None,
        LOWER_READOUT: None,
    }
    for name, role in expected.items():
        acc = program.accessible(name, root=frame)
        check(role is None or acc.getRole() == role, f"{name!r} has the role {acc.getRoleName()!r}, wanted {role}")
    check(program.readout_text(LOWER_READOUT) == "", "the lower read-out is not empty at start")
    press = program.accessible("CPU ticks", root=frame).queryAction()
    actions = [press.getName(i) for i in range(press.nActions)]
    check("Press" in actions, f"'CPU ticks' offers the actions {actions}, no 'Press'")
    press.doAction(actions.index("Press"))
    program.wait_readout(LOWER_READOUT, TICKS)


def no_writes_no_network(session, program_path):
    """A whole session writes no file and talks to nothing but the X server and the
    D-Bus buses."""
    log = os.path.join(session.workdir, "strace.log")
    program = session.start_program(["strace", "-f", "-qq", "-s", "256", "-e", "trace=%file,%network",
                                     "-o", log, program_path])
    program.window()
    program.wait_readout(UPPER_READOUT, RATE)
    program.click("CPU ticks")
    program.wait_readout(LOWER_READOUT, TICKS)
    program.click("process time")
    program.wait_readout(LOWER_READOUT, r"\S* microsecs")
    close_with_alt_f4(session, program)
    with open(log) as trace:
        result = straceaudit.audit(trace, program_path, session.display,
                                   os.environ.get("DBUS_SESSION_BUS_ADDRESS", ""), os.environ["XDG_RUNTIME_DIR"])
    # Proof that the trace was read at all: the program must have reached its display.
    check(result.execs == 1 and result.display_connections > 0,
          f"the trace shows {result.execs} program starts and {result.display_connections} "
          f"connections to {session.display}; is {log} a trace of the program?")
    check(not result.findings, "the program did what it should not:\n  " + "\n  ".join(result.findings))


SCENARIOS = {
    "window_placement": window_placement,
    "cpu_ticks_by_mouse": cpu_ticks_by_mouse,
    "enter_right_after_start": enter_right_after_start,
    "click_during_measurement": click_during_measurement,
    "process_time": process_time,
    "process_time_decimal_comma": process_time_decimal_comma,
    "counter_forbidden": counter_forbidden,
    "orderly_end": orderly_end,
    "accessibility": accessibility,
    "no_writes_no_network": no_writes_no_network,
}

def inner_main(argv, workdir):
    program_path, name = argv[1], argv[2]
    scenario = SCENARIOS[name]
    started_at = time.monotonic()
    with Session(workdir) as session:
        try:
            scenario(session, program_path)
        except Skip as skip:
            print(f"SKIP {name}: {skip}")
            return SKIPPED
        except Exception:
            traceback.print_exc()
            shot = os.path.abspath(f"{name}-failure.png")
            try:
                session.screenshot(shot)
                print(f"screen at the failure: {shot}")
            except Exception as error:  # noqa: BLE001
                print(f"no screenshot: {error}")
            for program in session.programs:
                print(f"--- output of {' '.join(program.process.args)}:\n{program.log()}")
            print(f"FAIL {name}")
            return 1
    print(f"PASS {name} ({time.monotonic() - started_at:.1f} s)")
    return 0


def main():
    if sys.argv[1:] == ["--list"]:
        print("\n".join(SCENARIOS))
        return 0
    if len(sys.argv) != 3 or sys.argv[2] not in SCENARIOS or not os.access(sys.argv[1], os.X_OK):
        print(__doc__, file=sys.stderr)
        return 2
    return run_in_private_bus(inner_main, [os.path.abspath(sys.argv[0]), *sys.argv[1:]])


if __name__ == "__main__":
    sys.exit(main())
