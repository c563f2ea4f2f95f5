#!/usr/bin/python3
"""The Windows build of Quarzik in Wine, on a real X server with a window manager:
each scenario starts quarzik.exe in a Wine prefix and on a screen of its own, drives
it with real input and checks what it shows.

    scenarios.py SCENARIO --program EXE --prefix TEMPLATE --reader EXE --launcher EXE
                 [--forbid-counter LIBRARY] [--counter-ban-probe PROBE] [--reference-figures PROGRAM]
        runs one scenario: exit code 0 passed, 1 failed, 77 skipped
    scenarios.py --list
        the scenario names, one a line

The reference figures are measured on the host by the tests' own helper, a Linux
program: Wine runs quarzik.exe on the same processor.
"""

import os
import re
import struct
import subprocess
import sys
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

from winesession import (  # noqa: E402
    APPLICATION_TITLE, CAPTIONS, CONTROLS, MAIN_CAPTION, Failure, Skip, colour_faults, counter_ban_skip_reason,
    run_in_wine_session, scenario_parser, window_colours)
from harness import (  # noqa: E402 - on the path winesession gives
    DESIGNED_FRAME, PROCESS_TIME, RATE, SKIPPED, TICKS, absolute_paths, busy_programs_beside, check, check_clock_rate,
    process_memory, process_time_scenarios, scenario_main, write_process_memory)
from peimage import Image  # noqa: E402

MESSAGE_BOX_CLASS = "#32770"
# In the first 64 KiB of the address space, which Windows never maps.
NEVER_MAPPED = 0x1000
# The hidden window that owns the main window and stands in the taskbar.
APPLICATION_CLASS = "QuarzikApplication"
# The show requests a launcher passes in the start-up information (winuser.h).
SW_SHOWMINIMIZED = 2
SW_SHOWMAXIMIZED = 3
SW_MINIMIZE = 6
SW_SHOWMINNOACTIVE = 7


def started(session, args, **env):
    """The program started, with its first measurement on screen."""
    program = session.start_wine_program(args.program, **env)
    program.wait_readout("StaticText2", RATE)
    return program


def close_by_window_manager(program):
    program.wait_active()
    program.key("alt+F4")
    code = program.wait_exit()
    check(code == 0, f"closing through the window manager ended the program with {code}")


# --- scenarios ------------------------------------------------------------------

def window_and_controls(session, args):
    """The window found by its caption has its designed outer frame, on the X screen
    too, and the five native controls at their places, read-outs empty at first."""
    program = session.start_wine_program(args.program)
    shot = program.main_window()
    check(shot.rect == DESIGNED_FRAME, f"the window's outer frame is {shot.rect}, wanted {DESIGNED_FRAME}")
    x_frame = session.frame_of(program.x_window())
    check(x_frame == DESIGNED_FRAME, f"on the X screen the window is at {x_frame}, wanted {DESIGNED_FRAME}")
    for name in CONTROLS:
        control = shot.control(name)
        wanted = ("Button", CAPTIONS[name]) if name in CAPTIONS else ("Static", None)
        check(control["class"].lower() == wanted[0].lower(),
              f"{name} is a {control['class']!r} control, wanted {wanted[0]!r}")
        if wanted[1] is not None:
            check(control["text"] == wanted[1], f"{name} reads {control['text']!r}, wanted {wanted[1]!r}")
    check(shot.readout("StaticText1") == "", "the lower read-out is not empty at start")
    program.wait_readout("StaticText2", RATE)
    check(program.main_window().readout("StaticText1") == "", "the first measurement wrote the lower read-out")
    check(program.main_window().rect == DESIGNED_FRAME, "the window moved during the first measurement")


def show_requests(session, args):
    """The launcher's show request decides the first showing. Maximised: the window
    opens maximised and measures. Minimised without activation, as a shortcut set to
    "Minimized" asks: only the application's taskbar entry, nothing measured, until
    the user restores it; then the window opens in its normal state, "CPU ticks" gets
    the focus and the rate is measured."""
    program = session.start_wine_program(args.program, show=SW_SHOWMAXIMIZED, launcher=args.launcher)
    program.wait_snapshot("the window maximised, with its rate",
                          lambda shot: shot.window["zoomed"] == "1" and re.fullmatch(RATE, shot.readout("StaticText2")))
    close_by_window_manager(program)

    program = session.start_wine_program(args.program, show=SW_SHOWMINNOACTIVE, launcher=args.launcher)
    program.wait_snapshot("the application's entry minimised", lambda shot: shot.window["iconic"] == "1",
                          caption=APPLICATION_TITLE, window_class=APPLICATION_CLASS)
    main = program.snapshot()
    check(main is not None and main.window["visible"] == "0", "the main window shows although the start was minimised")
    check(main.readout("StaticText2") == "", "the rate was measured before the user restored the window")
    _restore_from_taskbar_entry(session)
    _check_opened_normally(program, "the window restored")


def other_show_requests(session, args):
    """Any other request, the minimising ones that do activate among them (Wine's
    "start /min" asks for SW_SHOWMINIMIZED), opens the window in its normal state."""
    for name, show in (("SW_SHOWMINIMIZED", SW_SHOWMINIMIZED), ("SW_MINIMIZE", SW_MINIMIZE)):
        program = session.start_wine_program(args.program, show=show, launcher=args.launcher)
        _check_opened_normally(program, f"the window started with {name}")
        close_by_window_manager(program)


def _check_opened_normally(program, what):
    """The main window shows in its normal state at its designed place, with "CPU
    ticks" focused and the rate measured."""
    shot = program.wait_snapshot(f"{what}, with its rate",
                                 lambda shot: shot.window["visible"] == "1" and re.fullmatch(RATE, shot.readout("StaticText2")))
    check(shot.window["zoomed"] == "0" and shot.window["iconic"] == "0", f"{what} is {shot.window}")
    check(shot.rect == DESIGNED_FRAME, f"{what} has the outer frame {shot.rect}, wanted {DESIGNED_FRAME}")
    check(shot.focused == "Button1", f"{what} has the focus on {shot.focused}, wanted Button1")


def _restore_from_taskbar_entry(session):
    """The user restores the program from its taskbar entry: the window manager
    activates the application's X window."""
    entries = session.x(["xdotool", "search", "--name", f"^{re.escape(APPLICATION_TITLE)}$"], check=False).stdout.split()
    check(entries, f"no X window for the application's entry {APPLICATION_TITLE!r}")
    for entry in entries:
        session.x(["xdotool", "windowactivate", entry], check=False)


def restore_keeps_focus(session, args):
    """After a minimise and a restore through the taskbar entry, the main window is
    active again with the keyboard focus where it was, and Enter works at once."""
    program = started(session, args)
    program.wait_active()
    program.key("Tab")
    program.wait_focus("Button2")
    session.x(["xdotool", "windowminimize", str(program.x_window())])
    program.wait_snapshot("the application minimised", lambda shot: shot.window["iconic"] == "1",
                          caption=APPLICATION_TITLE, window_class=APPLICATION_CLASS)
    check(program.snapshot().window["visible"] == "0", "the main window still shows after the minimise")
    _restore_from_taskbar_entry(session)
    # Active by the restore itself, with the focus it had: no click of a user's may help.
    program.wait_snapshot("the main window active again with the focus on Button2",
                          lambda shot: shot.window["visible"] == "1" and shot.active == shot.window["hwnd"]
                          and shot.focused == "Button2")
    # Keys reach the program through the X window that has the input focus. Wine asks
    # openbox to focus the main window as it activates it, and openbox now and then
    # ignores the request (about every other run here), leaving no X window focused:
    # then the test clicks the frame as a user would; the program's own focus must
    # still be on Button2 for Enter to time the work.
    program.wait_active()
    program.key("Return")
    program.wait_readout("StaticText1", PROCESS_TIME)


def enter_right_after_start(session, args):
    """Enter pressed as soon as the window is active reaches the focused "CPU ticks"."""
    program = session.start_wine_program(args.program)
    program.wait_active()
    program.key("Return")
    program.wait_readout("StaticText1", TICKS)
    program.wait_readout("StaticText2", RATE)


def cpu_ticks_twice(session, args):
    """Two clicks on "CPU ticks" show two different counter values."""
    program = started(session, args)
    program.click("Button1")
    first = program.wait_readout("StaticText1", TICKS).group(0)
    program.click("Button1")
    program.wait_readout("StaticText1", TICKS, differs_from=first)


# Each key from where the previous one left the focus, starting on Button1.
KEYBOARD_STEPS = [
    ("Tab", "Button2"), ("Tab", "Button3"), ("Tab", "Button1"),
    ("shift+Tab", "Button3"), ("shift+Tab", "Button2"), ("shift+Tab", "Button1"),
    ("Right", "StaticText1"), ("Down", "Button2"), ("Right", "StaticText2"), ("Down", "Button3"),
    ("Right", "Button1"), ("Left", "Button3"), ("Up", "StaticText2"), ("Left", "Button2"),
    ("Up", "StaticText1"), ("Left", "Button1"),
    ("Escape", "Button1"),
]


def keyboard(session, args):
    """Tab and Shift+Tab go round the buttons, the arrows round all five controls,
    Esc does nothing; the focused button is the default one, and none while a
    read-out has the focus, where Enter does nothing."""
    program = started(session, args)
    program.wait_active()
    shot = program.wait_focus("Button1")
    for key, wanted in KEYBOARD_STEPS:
        was = shot.focused
        program.key(key)
        try:
            shot = program.wait_focus(wanted, timeout=5)
        except Failure:
            raise Failure(f"{key} from {was} put the focus on {program.main_window().focused}, wanted {wanted}") \
                from None
        defaults = [name for name in CAPTIONS if shot.control(name).get("default") == "1"]
        expected = [wanted] if wanted in CAPTIONS else []
        check(defaults == expected, f"with the focus on {wanted} the default buttons are {defaults}, "
                                    f"wanted {expected}")
    check(program.running() and program.main_window().readout("StaticText1") == "",
          "a key of the walk clicked a button or ended the program")
    program.key("Right")
    program.wait_focus("StaticText1")
    program.key("Return")
    time.sleep(0.5)  # nothing is to happen: give it the time it would take
    check(program.main_window().readout("StaticText1") == "", "Enter on a read-out clicked a button")


def _shown_rate(program):
    return program.wait_readout("StaticText2", RATE).group(0)


def clock_rate(session, args):
    """The clock rate agrees with the counter's advance over the host kernel's raw
    clock, measured by the tests themselves."""
    program = started(session, args)
    check_clock_rate(args.reference_figures, program.process.pid, lambda: _shown_rate(program),
                     lambda: program.click("Button3"))


def clock_rate_beside_busy_programs(session, args):
    """... and so it does with other programs busy on the processor of the program's
    calibrating thread."""
    program = started(session, args)
    with busy_programs_beside(program.process.pid):
        check_clock_rate(args.reference_figures, program.process.pid, lambda: _shown_rate(program),
                         lambda: program.click("Button3"))


def _started_under(session, args, locale):
    session.set_locale(locale)
    program = started(session, args)
    return (program.process.pid, lambda: program.click("Button2"), lambda: program.click("Button1"),
            lambda pattern: program.wait_readout("StaticText1", pattern), _shown_rate(program))


# The system colours of a high-contrast scheme, as Windows' "High Contrast Black" has
# them but for yellow buttons' text: black faces, yellow text, white bevels and a grey
# shadow.
HIGH_CONTRAST = {
    "ButtonFace": (0, 0, 0), "Window": (0, 0, 0), "WindowText": (255, 255, 0), "ButtonText": (255, 255, 0),
    "ButtonHilight": (255, 255, 255), "ButtonLight": (0, 0, 0), "ButtonShadow": (128, 128, 128),
    "ButtonDkShadow": (255, 255, 255),
}


def system_colours(session, args):
    """With the system colours of a high-contrast scheme, the window's face, its
    buttons, the read-outs with their sunken borders, the heading and every text are
    in them."""
    session.set_system_colours(HIGH_CONTRAST)
    program = started(session, args)
    shown = window_colours(session, program.main_window().client_origin, "high-contrast")
    print(f"the window: {shown['picture']}")
    faults = colour_faults(shown, HIGH_CONTRAST["ButtonFace"], HIGH_CONTRAST["ButtonFace"],
                           HIGH_CONTRAST["WindowText"], HIGH_CONTRAST["ButtonText"],
                           (HIGH_CONTRAST["ButtonShadow"], HIGH_CONTRAST["ButtonHilight"]))
    check(not faults, "\n".join(faults))


def _error_box(program, message, cause):
    """The error box: owned by the program, caption the application title, the message,
    the stop icon and one OK button, the main window disabled meanwhile."""
    try:
        box = program.wait_snapshot(f"an error box after {cause}", lambda shot: True, caption=APPLICATION_TITLE,
                                    window_class=MESSAGE_BOX_CLASS)
    except Failure as failure:
        raise Failure(f"no error box after {cause}: {failure}") from None
    statics = [child for child in box.children if child["class"].lower() == "static"]
    texts = [child["text"] for child in statics if "icon" not in child]
    icons = [child["icon"] for child in statics if "icon" in child]
    buttons = [child["text"] for child in box.children if child["class"].lower() == "button"]
    check(texts == [message], f"the error box after {cause} says {texts}, wanted {[message]}")
    check(icons == ["stop"], f"the error box after {cause} shows the icons {icons}, wanted the stop icon")
    check(buttons == ["OK"], f"the error box after {cause} has the buttons {buttons}, wanted just 'OK'")
    main = program.main_window()
    check(main.window["enabled"] == "0", "the main window is enabled while the error box is up")
    check(int(box.window["owner"], 16) != 0 and box.window["owner"] == main.window["owner"],
          f"the error box's owner is {box.window['owner']}, wanted the application window "
          f"{main.window['owner']}, which owns the main window")
    return box


def _dismiss(program, focus_before):
    program.wait_active(APPLICATION_TITLE, MESSAGE_BOX_CLASS)
    program.key("Return")
    shot = program.wait_snapshot("the error box to go away",
                                 lambda _: program.snapshot(APPLICATION_TITLE, MESSAGE_BOX_CLASS) is None)
    check(program.running(), "the program ended when its error box was dismissed")
    check(shot.window["enabled"] == "1", "the main window stayed disabled after the error box")
    program.wait_focus(focus_before)


def counter_forbidden(session, args):
    """With the counter forbidden by the system, the first measurement and later reads
    show "Privileged instruction." in an error box, the focus returns to where it was
    and the program goes on."""
    check(args.forbid_counter and args.counter_ban_probe,
          "run with --forbid-counter LIBRARY --counter-ban-probe PROBE for this scenario")
    reason = counter_ban_skip_reason(args.counter_ban_probe)
    if reason:
        raise Skip(reason)
    program = session.start_wine_program(args.program, LD_PRELOAD=args.forbid_counter,
                                         QUARZIK_FORBID_COUNTER_IN=os.path.basename(args.program))
    message = "Privileged instruction."
    _error_box(program, message, "the start")
    _dismiss(program, "Button1")
    program.click("Button1")
    _error_box(program, message, "a click on 'CPU ticks'")
    _dismiss(program, "Button1")
    # The focus goes back where it was, also when that is not the first button.
    program.key("Tab")
    program.wait_focus("Button2")
    program.key("Return")
    _error_box(program, message, "Enter on 'process time'")
    _dismiss(program, "Button2")
    shot = program.main_window()
    check(shot.readout("StaticText1") == "" and shot.readout("StaticText2") == "",
          "a read-out shows something although every counter read failed")
    close_by_window_manager(program)


def orderly_end(session, args):
    """Closing through the window manager, Alt+F4, the close box and a log-off each end
    the program with exit code 0."""
    def close_box(program):
        program.wait_active()
        code, lines = session.inspect("closebox", MAIN_CAPTION)
        check(code == 0, "the window has no close box")
        x, y = lines[0].split("at=")[1].split(",")
        session.x(["xdotool", "mousemove", x, y, "click", "1"])

    def log_off(program):
        with open(os.path.join(session.workdir, "wineboot.log"), "w") as log:
            subprocess.run(["wine", "wineboot", "--end-session"], env=session.wine_env(), stdout=log,
                           stderr=log, stdin=subprocess.DEVNULL, timeout=60)

    def alt_f4_to_window(program):
        # Sent to the window itself, past openbox's grab of the key: the system's
        # own Alt+F4 handling, as without a window manager. The window is gone before
        # the keys are released, which xdotool reports as an error.
        program.wait_active()
        session.x(["xdotool", "getactivewindow", "key", "--window", "%1", "alt+F4"], check=False)

    # The Alt+F4 sent to the window comes last: its key releases find no window, and
    # Wine would hold the keys down for a program started after it.
    endings = {"the window manager (openbox's Alt+F4)": lambda program: program.key("alt+F4"),
               "the close box": close_box, "a log-off": log_off,
               "Alt+F4 handled by the window": alt_f4_to_window}
    for how, end in endings.items():
        program = started(session, args)
        program.wait_active()
        end(program)
        code = program.wait_exit()
        check(code == 0, f"ending through {how} gave exit code {code}")


def access_violation(session, args):
    """A real access violation in a handler's own code still ends the process, and at
    the address the handler touched: the main form's pointer, which only the clock
    rate's read-out follows (in CalibrateClock, after the measurement), is pointed from
    outside at memory Windows never maps; then "reset" measures and reads the upper
    read-out's pointer from there. No other code reads that pointer, so no other
    fault can come first, and Wine's report names the read's address exactly."""
    image = Image(args.program)
    form_pointer = image.global_rva("Form1")
    readout_member = image.member_offset("StaticText2")
    handler_code = image.function_rvas("CalibrateClock()")
    program = started(session, args)
    base = image.preferred_base
    check(process_memory(program.process.pid, base, image.header_size) == image.headers(),
          f"the program is not loaded at its preferred base {base:#x}")
    write_process_memory(program.process.pid, base + form_pointer, struct.pack("<Q", NEVER_MAPPED))
    program.click("Button3")
    try:
        code = program.wait_exit()
    except Failure:
        boxes = [w["text"] for w in session.top_level_windows()]
        raise Failure(f"the program survived the access violation; its windows: {boxes}") from None
    check(code != 0, "the program ended with exit code 0 after an access violation")
    reported = re.search(r"page fault on (\w+) access to ([0-9a-fA-F]+) at address ([0-9a-fA-F]+)", program.log())
    check(reported, f"the program did not end through a page fault; its output:\n{program.log()}")
    access, address, instruction = reported.group(1), int(reported.group(2), 16), int(reported.group(3), 16) - base
    wanted = NEVER_MAPPED + readout_member
    check((access, address) == ("read", wanted),
          f"the program ended on a {access} of {address:#x}, wanted a read of {wanted:#x}")
    check(handler_code[0] <= instruction < handler_code[1],
          f"the fault was at {instruction:#x} in the image, not in CalibrateClock {handler_code}")
    check(all(w["text"] != APPLICATION_TITLE for w in session.top_level_windows()),
          "an error box is still up after the crash")


SCENARIOS = {
    "window_and_controls": window_and_controls,
    "show_requests": show_requests,
    "other_show_requests": other_show_requests,
    "restore_keeps_focus": restore_keeps_focus,
    "enter_right_after_start": enter_right_after_start,
    "cpu_ticks_twice": cpu_ticks_twice,
    "keyboard": keyboard,
    "clock_rate": clock_rate,
    "clock_rate_beside_busy_programs": clock_rate_beside_busy_programs,
    **process_time_scenarios(_started_under),
    "counter_forbidden": counter_forbidden,
    "orderly_end": orderly_end,
    "access_violation": access_violation,
    "system_colours": system_colours,
}


def run(argv):
    parser = scenario_parser(__doc__, SCENARIOS)
    parser.add_argument("--program", required=True)
    parser.add_argument("--launcher", required=True)
    parser.add_argument("--forbid-counter", metavar="LIBRARY")
    parser.add_argument("--counter-ban-probe", metavar="PROBE")
    parser.add_argument("--reference-figures", metavar="PROGRAM")
    args = absolute_paths(parser.parse_args(argv), "program", "launcher", "forbid_counter", "counter_ban_probe",
                          "reference_figures")
    if not os.path.exists(args.program):
        print(f"SKIP {args.scenario}: {args.program} is not built")
        return SKIPPED
    return run_in_wine_session(args, SCENARIOS)


if __name__ == "__main__":
    sys.exit(scenario_main(SCENARIOS, run))
