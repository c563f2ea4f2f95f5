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
import subprocess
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


class Reference:
    """What the window's figures are checked against, measured on this machine by the
    tests' own helper (ReferenceFigures.cpp), which shares no code with the program,
    with the rules the unit tests apply too (RawClockRate.h, ReferenceComputation.h):
    the counter's rate over the kernel's raw clock, how far the program's figure may
    lie from it and of how many calibrations it is the highest; the counter cycles of
    the fixed work and the factor the shown process time may lie from them at the
    shown rate."""

    def __init__(self, helper):
        check(helper, "run with --reference-figures PROGRAM for this scenario")
        printed = subprocess.run([helper], stdout=subprocess.PIPE, text=True, check=True, timeout=60).stdout.split()
        self.rate_mhz, self.rate_tolerance = float(printed[0]), float(printed[1])
        self.calibrations = int(printed[2])
        self.cycles, self.factor = float(printed[3]), float(printed[4])

    def process_time_agrees(self, shown_microseconds, shown_rate_mhz):
        expected = self.cycles / shown_rate_mhz
        return expected / self.factor <= shown_microseconds <= expected * self.factor


def main_thread_cpu_seconds(pid):
    """The processor time the program's main thread has used (under Wine too, whose
    threads are the system's)."""
    with open(f"/proc/{pid}/task/{pid}/stat") as stat:
        fields = stat.read().rsplit(")", 1)[1].split()
    return (int(fields[11]) + int(fields[12])) / os.sysconf("SC_CLK_TCK")


# The calibration spins on the main thread for half a second; once that thread has
# burnt a twentieth of one after a click on "reset", the calibration is under way.
MEASURING_CPU_SECONDS = 0.05


def wait_until_measuring(pid, cpu_before, timeout=60):
    deadline = time.monotonic() + timeout
    while main_thread_cpu_seconds(pid) - cpu_before < MEASURING_CPU_SECONDS:
        check(time.monotonic() < deadline, "the program did not start to measure after the click on 'reset'")
        time.sleep(0.005)


def check_clock_rate(reference, pid, read_rate, click_reset):
    """The rate the window shows agrees with the reference: the highest of a few
    calibrations, the first and those of "reset" (a stall throws one low, see
    RawClockRate.h), lies within the tolerance. read_rate() waits for the upper
    read-out and returns its MHz; the program's main thread is pid's."""
    shown = [read_rate()]
    while len(shown) < reference.calibrations:
        cpu_before = main_thread_cpu_seconds(pid)
        click_reset()
        # Reading the window then waits until the program has measured: the figure read
        # is a new one, never the last read again.
        wait_until_measuring(pid, cpu_before)
        shown.append(read_rate())
    allowed = reference.rate_mhz * reference.rate_tolerance
    check(abs(max(shown) - reference.rate_mhz) <= allowed,
          f"the window showed {shown} MHz; the counter runs at {reference.rate_mhz:.1f} MHz over the kernel's raw "
          f"clock (the highest within {allowed:.1f} MHz wanted)")


def check_process_time(reference, click, wait_readout, rate_mhz, separator, where):
    """Clicks "process time" and checks the lower read-out: a time in microseconds with
    the separator wanted, within the reference's factor of its cycles at the shown
    rate. A whole number of microseconds has no separator, and a run the system
    interrupted takes longer: both are clicked again, up to ten times.
    wait_readout(pattern, differs_from) waits for the read-out and returns the match."""
    shown = None
    for _ in range(10):
        click()
        shown = wait_readout(PROCESS_TIME, shown).group(0)
        figure = float("0" + shown.split()[0].replace(",", "."))
        if re.search(r"[.,]", shown) and figure <= reference.cycles / rate_mhz * reference.factor:
            break
    check(re.fullmatch(r"\d*" + re.escape(separator) + r"\d{1,4} microsecs", shown),
          f"{where} the process time reads {shown!r}, wanted {separator!r} as the separator")
    check(reference.process_time_agrees(figure, rate_mhz),
          f"{where} the process time reads {shown!r} at {rate_mhz} MHz; the tests' own run of the work takes "
          f"{reference.cycles:.0f} cycles, {reference.cycles / rate_mhz:.4f} microseconds")


def process_time_scenarios(started_under):
    """The process-time scenarios of every harness. started_under(session, args, locale)
    starts the program with the user's settings from that locale and its first rate
    on screen, and returns (click, wait_readout, rate_mhz) for check_process_time."""
    def under(locale, separator):
        def scenario(session, args):
            reference = Reference(args.reference_figures)
            click, wait_readout, rate_mhz = started_under(session, args, locale)
            check_process_time(reference, click, wait_readout, rate_mhz, separator, f"under {locale}")
        return scenario

    process_time = under("C.UTF-8", ".")
    process_time.__doc__ = """"process time" shows the work's microseconds, with a decimal point by default..."""
    # The toolkits know the locale's conventions themselves (Wine from its name); the C
    # library need not have it generated, and on most machines it has not.
    decimal_comma = under("de_DE.UTF-8", ",")
    decimal_comma.__doc__ = """... and with a decimal comma when the user's settings are German."""
    return {"process_time": process_time, "process_time_decimal_comma": decimal_comma}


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
