#!/usr/bin/python3
"""Runs Quarzik on a virtual X screen until its first measurement is on screen, saves
a picture of its window (frame included) and ends it the orderly way.

    screenshot.py PROGRAM PICTURE.png

It reads the screen only, not the accessibility bus: scripts/run takes this picture
on a machine that has only what building and running need, Xvfb, openbox, xdotool,
x11-utils and ImageMagick.
"""

import os
import signal
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

from x11session import CONTROLS, UPPER_READOUT, Failure, Session, run_in_private_bus, wait_for  # noqa: E402

# How far, in the largest difference of a channel, a pixel of text lies from the
# read-out's ground at least, whatever the desktop's colours: an area not yet painted
# holds no such pixels on one ground.
TEXT_CONTRAST = 96


def has_text(picture, area):
    """Whether the screen area (left, top, width, height) is a painted read-out with
    text: mostly one ground colour, and some pixels far from it."""
    left, top, width, height = area
    # The sunken border is drawn in other colours; look inside it only.
    colours = picture.colours((left + 3, top + 3, width - 6, height - 6))
    ground, count = colours.most_common(1)[0]
    text = sum(n for colour, n in colours.items()
               if max(abs(a - b) for a, b in zip(colour, ground)) >= TEXT_CONTRAST)
    return text > 0 and count * 2 > sum(colours.values())


def take(argv, workdir):
    program_path, picture = argv[1], os.path.abspath(argv[2])
    with Session(workdir) as session:
        program = session.start_program([program_path], accessible=False)
        program.window()
        frame = program.frame_geometry()
        origin = program.client_origin()
        left, top, width, height = CONTROLS[UPPER_READOUT]
        readout = (origin[0] + left, origin[1] + top, width, height)

        # The read-out is empty until the first measurement is shown in it.
        def painted():
            screen = session.picture("screen")
            return screen if has_text(screen, readout) else None

        screen = wait_for("the measured rate to be painted", painted)
        session.x(["convert", screen.path, "-crop", "{2}x{3}+{0}+{1}".format(*frame), "+repage", picture])
        program.signal(signal.SIGTERM)
        code = program.wait_exit()
        if code != 0:
            raise Failure(f"Quarzik ended with {code}")
    print(f"Quarzik's window, after its first measurement: {picture}")
    return 0


def main():
    if len(sys.argv) != 3:
        print(__doc__, file=sys.stderr)
        return 2
    return run_in_private_bus(take, [os.path.abspath(sys.argv[0]), *sys.argv[1:]])


if __name__ == "__main__":
    sys.exit(main())
