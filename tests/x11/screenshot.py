#!/usr/bin/python3
"""Runs Quarzik on a virtual X screen until its first measurement is on screen, saves
a picture of its window (frame included) and ends it the orderly way.

    screenshot.py PROGRAM PICTURE.png
"""

import os
import signal
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

from x11session import CONTROLS, UPPER_READOUT, Failure, Session, run_in_private_bus, wait_for  # noqa: E402
from harness import RATE  # noqa: E402 - on the path x11session gives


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


def has_text(path, area):
    """Whether the screen area (left, top, width, height) holds dark, text-like pixels."""
    width, _, pixels = read_ppm(path)
    left, top, area_width, area_height = area
    # The sunken border is drawn in dark grey too; look inside it only.
    for y in range(top + 3, top + area_height - 3):
        row = (y * width + left + 3) * 3
        for offset in range(0, (area_width - 6) * 3, 3):
            if max(pixels[row + offset:row + offset + 3]) < 96:
                return True
    return False


def take(argv, workdir):
    program_path, picture = argv[1], os.path.abspath(argv[2])
    with Session(workdir) as session:
        program = session.start_program([program_path])
        program.wait_readout(UPPER_READOUT, RATE)
        frame = program.frame_geometry()
        origin = program.client_origin()
        left, top, width, height = CONTROLS[UPPER_READOUT]
        readout = (origin[0] + left, origin[1] + top, width, height)
        screen = os.path.join(workdir, "screen.ppm")

        # The read-out holds the text; its repaint follows on the program's next turn.
        def painted():
            session.screenshot(screen)
            return has_text(screen, readout)

        wait_for("the measured rate to be painted", painted)
        session.x(["convert", screen, "-crop", "{2}x{3}+{0}+{1}".format(*frame), "+repage", picture])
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
