"""What every harness script shares: the verdicts, the scenario runner with its exit
codes, and what the main window is designed to show (its frame, its controls and
the read-outs' texts), whichever way a harness finds and reads them.

Only Python's standard library is used; nothing here starts a display.
"""

import contextlib
import os
import re
import shutil
import signal
import sys
import tempfile
import time
import traceback

# Exit codes of a scenario, as CTest reads them (SKIP_RETURN_CODE).
PASSED = 0
FAILED = 1
SKIPPED = 77

# The read-outs' texts.
RATE = r"(\d+) MHz"
TICKS = r"[0-9a-f]{16}"
# Up to four decimals without trailing zeros: a whole number of microseconds has no
# separator at all.
PROCESS_TIME = r"\d*(?:[.,]\d{1,4})? microsecs"

# The main window's outer frame on a 1280x1024 screen: left, top, width, height.
DESIGNED_FRAME = (710, 131, 316, 203)

# The main window's five controls in tab order: the name the form gives each, the
# name assistive technology knows it by (a button's caption), and its client
# rectangle (left, top, width, height) as designed.
FORM_CONTROLS = (
    ("Button1", "CPU ticks", (8, 80, 97, 25)),
    ("StaticText1", "counter value or process time", (8, 120, 209, 25)),
    ("Button2", "process time", (120, 80, 97, 25)),
    ("StaticText2", "clock rate", (8, 32, 209, 25)),
    ("Button3", "reset", (232, 32, 57, 25)),
)
BUTTON_PREFIX = "Button"


class Failure(AssertionError):
    pass


class Skip(Exception):
    pass


def check(condition, message):
    if not condition:
        raise Failure(message)


def check_process_time_separator(click, wait_readout, separator, where):
    """Clicks "process time" until the lower read-out shows a time with a fraction, and
    checks that its separator is the one wanted. wait_readout(pattern, differs_from)
    waits for the read-out and returns the match."""
    shown = None
    for _ in range(10):
        click()
        shown = wait_readout(PROCESS_TIME, shown).group(0)
        if re.search(r"[.,]", shown):
            break
    check(re.fullmatch(r"\d*" + re.escape(separator) + r"\d{1,4} microsecs", shown),
          f"{where} the process time reads {shown!r}, wanted {separator!r} as the separator")


def process_memory(pid, address, size):
    """size bytes of a running child process's memory, read through /proc."""
    with open(f"/proc/{pid}/mem", "rb", buffering=0) as memory:
        memory.seek(address)
        return memory.read(size)


def write_process_memory(pid, address, data):
    """Stores data into a running child process's memory from outside, through /proc,
    as a debugger would: the program sees the change at its next read."""
    with open(f"/proc/{pid}/mem", "r+b", buffering=0) as memory:
        memory.seek(address)
        memory.write(data)


def absolute_paths(args, *names):
    """The named options of args that are given, made absolute: the scenarios change
    their working directory's meaning by starting programs elsewhere."""
    for name in names:
        if getattr(args, name):
            setattr(args, name, os.path.abspath(getattr(args, name)))
    return args


@contextlib.contextmanager
def scratch_directory(prefix, keep_variable):
    """A fresh directory for one run, removed afterwards unless keep_variable is set
    in the environment."""
    workdir = tempfile.mkdtemp(prefix=prefix)
    try:
        yield workdir
    finally:
        if os.environ.get(keep_variable):
            print(f"kept {workdir}")
        else:
            shutil.rmtree(workdir, ignore_errors=True)


def run_scenario(name, scenario, session, args, started_at):
    """Runs scenario(session, args) and says how it went: PASS, SKIP with the reason,
    or FAIL with the traceback and what the session can show of the failure
    (session.report_failure(name)). Returns the exit code."""
    try:
        scenario(session, args)
    except Skip as skip:
        print(f"SKIP {name}: {skip}")
        return SKIPPED
    except Exception:  # noqa: BLE001 - reported with what the session shows
        traceback.print_exc()
        try:
            session.report_failure(name)
        except Exception as error:  # noqa: BLE001 - the failure itself is reported
            print(f"no report of the session's state: {error}")
        print(f"FAIL {name}")
        return FAILED
    print(f"PASS {name} ({time.monotonic() - started_at:.1f} s)")
    return PASSED


def exit_on_signals():
    """SIGTERM, SIGINT and SIGHUP (CTest's timeout, Ctrl-C, a closed terminal) end the
    script by SystemExit, so that every session cleans up what it started."""
    def leave(signum, _frame):
        raise SystemExit(128 + signum)

    for sig in (signal.SIGTERM, signal.SIGINT, signal.SIGHUP):
        signal.signal(sig, leave)


def scenario_main(scenarios, run):
    """The command line of a harness script: --list prints the scenario names, one a
    line; anything else is run(argv), whose exit code is returned."""
    if sys.argv[1:] == ["--list"]:
        print("\n".join(scenarios))
        return PASSED
    exit_on_signals()
    return run(sys.argv[1:])
