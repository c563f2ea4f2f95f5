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


class Judge:
    """One of the tests' agreement rules, applied by the tests' own helper
    (ReferenceFigures.cpp, with the rules of AgreementRules.h that the unit tests
    apply too) to the texts read off the window. The helper measures its reference on
    this machine with nothing of the program's, then answers each figure told it with
    "more", or with its verdict. Used as a context manager: the helper ends with it."""

    def __init__(self, helper, *rule):
        check(helper, "run with --reference-figures PROGRAM for this scenario")
        self.process = subprocess.Popen([helper, *rule], stdin=subprocess.PIPE, stdout=subprocess.PIPE, text=True)

    def __enter__(self):
        return self

    def __exit__(self, *_):
        self.process.kill()
        self.process.wait()

    def tell(self, *texts):
        """The verdict on one figure (the texts it is read from, as the rule takes
        them): "more", "agrees: ..." or "disagrees: ..."."""
        self.process.stdin.write("\t".join(texts) + "\n")
        self.process.stdin.flush()
        verdict = self.process.stdout.readline().strip()
        check(verdict, f"the reference helper gave no verdict (exit code {self.process.poll()})")
        return verdict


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


def check_clock_rate(helper, pid, read_rate, click_reset):
    """The rate the window shows agrees with the tests' own reference for it, by the
    rate rule: the first calibration, then those of "reset" until the rule decides.
    read_rate() waits for the upper read-out and returns its text; the program's main
    thread is pid's."""
    with Judge(helper, "rate") as judge:
        verdict = judge.tell(read_rate())
        while verdict == "more":
            cpu_before = main_thread_cpu_seconds(pid)
            click_reset()
            # Reading the window then waits until the program has measured: the figure
            # read is a new one, never the last read again.
            wait_until_measuring(pid, cpu_before)
            verdict = judge.tell(read_rate())
    check(verdict.startswith("agrees"), f"the window's clock rate {verdict}")


# How many programs that only spin the rate scenarios under load start beside the
# program, as the unit test does (BusyPrograms.h).
BUSY_PROGRAMS = 3


@contextlib.contextmanager
def busy_programs_beside(pid, count=BUSY_PROGRAMS):
    """count programs that only spin, held with the program's main thread (pid, the one
    that calibrates) to one processor of those this script may use, while it lasts.
    The tests' doing: the program itself changes no affinity."""
    processor = min(os.sched_getaffinity(0))
    os.sched_setaffinity(pid, {processor})
    spinners = [subprocess.Popen([sys.executable, "-c", "while True: pass"],
                                 preexec_fn=lambda: os.sched_setaffinity(0, {processor}))
                for _ in range(count)]
    try:
        yield
    finally:
        for spinner in spinners:
            spinner.kill()
            spinner.wait()


def check_process_time(helper, pid, click, click_ticks, wait_readout, rate, separator, where):
    """Clicks "process time" until the process-time rule decides on the lower
    read-out's figures at the shown rate, and checks that they show the separator
    wanted; the helper times its own runs where the program's main thread (pid's)
    ran. A whole number of microseconds has no separator: then it clicks on, up
    to ten times. Two runs of the work may take the same cycles and read the same:
    before each click but the first, click_ticks() puts the counter in the read-out,
    so that the figure read is the new click's. wait_readout(pattern) waits for the
    read-out to match and returns the match."""
    shown = []
    with Judge(helper, "process-time", separator, str(pid)) as judge:
        verdict = "more"
        while verdict == "more" or not any(re.search(r"[.,]", text) for text in shown) and len(shown) < 10:
            if shown:
                click_ticks()
                wait_readout(TICKS)
            click()
            shown.append(wait_readout(PROCESS_TIME).group(0))
            if verdict == "more":
                verdict = judge.tell(rate, shown[-1])
    check(any(re.fullmatch(r"\d*" + re.escape(separator) + r"\d{1,4} microsecs", text) for text in shown),
          f"{where} the process time reads {shown}, wanted {separator!r} as the separator")
    check(verdict.startswith("agrees"), f"{where} at {rate} the process time {verdict}")


def process_time_scenarios(started_under):
    """The process-time scenarios of every harness. started_under(session, args, locale)
    starts the program with the user's settings from that locale and its first rate
    on screen, and returns (pid, click, click_ticks, wait_readout, rate) for
    check_process_time, rate the upper read-out's text."""
    def under(locale, separator):
        def scenario(session, args):
            started = started_under(session, args, locale)
            check_process_time(args.reference_figures, *started, separator, f"under {locale}")
        return scenario

    process_time = under("C.UTF-8", ".")
    process_time.__doc__ = """"process time" shows the work's microseconds, with a decimal point by default..."""
    # The toolkits know the locale's conventions themselves (Wine from its name). The
    # X11 harness has the C library's German locale generated too (LOCPATH), which
    # Qt switches the program's C library to as on a German desktop.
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
