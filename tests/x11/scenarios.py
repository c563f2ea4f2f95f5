#!/usr/bin/python3
"""Quarzik on a real X server with a window manager: each scenario starts the built
program on its own screen, drives it with real input and checks what it shows.

    scenarios.py PROGRAM SCENARIO [--forbid-counter LIBRARY]
        runs one scenario: exit code 0 passed, 1 failed, 77 skipped
    scenarios.py --list
        the scenario names, one a line
"""

import argparse
import os
import re
import signal
import subprocess
import sys
import time
import traceback

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

import straceaudit  # noqa: E402
from x11session import (  # noqa: E402
    APPLICATION_TITLE, LOWER_READOUT, MAIN_CAPTION, UPPER_READOUT, Failure, Session, Skip,
    run_in_private_bus, wait_for)

RATE = r"\d+ MHz"
TICKS = r"[0-9a-f]{16}"
SKIPPED = 77


def check(condition, message):
    if not condition:
        raise Failure(message)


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
    wanted = (710, 131, 316, 203)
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


def _main_thread_cpu_seconds(pid):
    with open(f"/proc/{pid}/task/{pid}/stat") as stat:
        fields = stat.read().rsplit(")", 1)[1].split()
    return (int(fields[11]) + int(fields[12])) / os.sysconf("SC_CLK_TCK")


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
        cpu_before = _main_thread_cpu_seconds(pid)
        program.click("reset")
        # The measurement spins on the main thread for half a second; once that thread
        # has burnt a twentieth of one, it is under way with most of it still ahead.
        wait_for("the program to start measuring",
                 lambda: _main_thread_cpu_seconds(pid) - cpu_before >= 0.05, interval=0.005)
        session.x(click_ticks)
        cpu_at_click = _main_thread_cpu_seconds(pid)
        shown = program.wait_readout(LOWER_READOUT, TICKS, differs_from=shown).group(0)
        program.wait_readout(UPPER_READOUT, RATE)
        if _main_thread_cpu_seconds(pid) - cpu_at_click >= 0.03:
            print(f"the click came during the measurement at attempt {attempt}")
            return
    raise Failure("every click came after the measurement had ended; nothing was tested")


def _process_time(session, args, locale, separator):
    program = started(session, args, LC_ALL=locale)
    shown = None
    # Up to four decimals without trailing zeros: a whole number of microseconds has
    # no separator at all, so click until one with a fraction turns up.
    for _ in range(10):
        program.click("process time")
        shown = program.wait_readout(LOWER_READOUT, r"\d*(?:[.,]\d{1,4})? microsecs", differs_from=shown).group(0)
        if re.search(r"[.,]", shown):
            break
    check(re.fullmatch(r"\d*" + re.escape(separator) + r"\d{1,4} microsecs", shown),
          f"under LC_ALL={locale} the process time reads {shown!r}, wanted {separator!r} as the separator")


def process_time(session, args):
    """"process time" shows microseconds with a decimal point by default..."""
    _process_time(session, args, "C.UTF-8", ".")


def process_time_decimal_comma(session, args):
    """... and with the user's decimal comma under a German locale."""
    available = subprocess.run(["locale", "-a"], capture_output=True, text=True).stdout.lower().split()
    if not {"de_de.utf8", "de_de.utf-8"} & set(available):
        raise Skip("the locale de_DE.UTF-8 is not generated (scripts/test generates it)")
    _process_time(session, args, "de_DE.UTF-8", ",")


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


def counter_forbidden(session, args):
    """With the counter forbidden, the first measurement and each later read show
    "Privileged instruction." in an error box, and the program carries on."""
    check(args.forbid_counter, "run with --forbid-counter LIBRARY for this scenario")
    # An AddressSanitizer build wants its runtime first among the libraries.
    asan_options = ":".join(filter(None, [os.environ.get("ASAN_OPTIONS"), "verify_asan_link_order=0"]))
    program = session.start_program([args.program], LD_PRELOAD=args.forbid_counter, ASAN_OPTIONS=asan_options)
    message = "Privileged instruction."
    _dismiss_error_box(program, message, "the start")
    for button in ("CPU ticks", "reset"):
        program.click(button)
        _dismiss_error_box(program, message, f"a click on {button!r}")
    # A failed read leaves the read-outs as they were: empty.
    check(program.readout_text(UPPER_READOUT) == "" and program.readout_text(LOWER_READOUT) == "",
          "a read-out shows something although every counter read failed")
    check(program.find_windows(MAIN_CAPTION) == [program.window()], "the main window is gone")
    close_with_alt_f4(program)


def orderly_end(session, args):
    """Closing through the window manager, SIGTERM and SIGINT each end the program with 0."""
    endings = {
        "alt+F4": close_with_alt_f4,
        "SIGTERM": lambda program: program.signal(signal.SIGTERM),
        "SIGINT": lambda program: program.signal(signal.SIGINT),
    }
    for how, end in endings.items():
        program = started(session, args)
        end(program)
        code = program.wait_exit()
        check(code == 0, f"ending by {how} gave exit code {code}")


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


def parse(argv):
    parser = argparse.ArgumentParser(usage=__doc__)
    parser.add_argument("program")
    parser.add_argument("scenario", choices=SCENARIOS)
    parser.add_argument("--forbid-counter", metavar="LIBRARY")
    args = parser.parse_args(argv)
    args.program = os.path.abspath(args.program)
    if args.forbid_counter:
        args.forbid_counter = os.path.abspath(args.forbid_counter)
    return args


def inner_main(argv, workdir):
    args = parse(argv[1:])
    started_at = time.monotonic()
    with Session(workdir) as session:
        try:
            SCENARIOS[args.scenario](session, args)
        except Skip as skip:
            print(f"SKIP {args.scenario}: {skip}")
            return SKIPPED
        except Exception:
            traceback.print_exc()
            shot = os.path.abspath(f"{args.scenario}-failure.png")
            try:
                session.screenshot(shot)
                print(f"the screen at the failure: {shot}")
            except Exception as error:  # noqa: BLE001
                print(f"no screenshot: {error}")
            for program in session.programs:
                print(f"--- output of {' '.join(program.process.args)}:\n{program.log()}")
            print(f"FAIL {args.scenario}")
            return 1
    print(f"PASS {args.scenario} ({time.monotonic() - started_at:.1f} s)")
    return 0


def main():
    if sys.argv[1:] == ["--list"]:
        print("\n".join(SCENARIOS))
        return 0
    parse(sys.argv[1:])  # usage errors before any server is started
    return run_in_private_bus(inner_main, [os.path.abspath(sys.argv[0]), *sys.argv[1:]])


if __name__ == "__main__":
    sys.exit(main())
