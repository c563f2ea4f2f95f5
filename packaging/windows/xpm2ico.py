#!/usr/bin/env python3
"""Makes the Windows icon from the Linux one: the 32x32 XPM with its 15 colours and
a transparent background becomes a 16-colour icon with a transparency mask.

Run after changing the XPM; the .ico is kept in the repository, so building the
program needs no Python:
    python3 packaging/windows/xpm2ico.py packaging/io.github.quarzik.Quarzik.xpm \
        packaging/windows/quarzik.ico
"""
import re
import struct
import sys

SIZE = 32
COLOURS = 16  # palette entry 0 stands under the transparent pixels


def read_xpm(path):
    strings = re.findall(r'"((?:[^"\\]|\\.)*)"', open(path, encoding="ascii").read())
    width, height, count, chars = (int(n) for n in strings[0].split()[:4])
    if (width, height) != (SIZE, SIZE) or chars != 1 or count > COLOURS:
        sys.exit(f"{path}: want {SIZE}x{SIZE}, one character a pixel, at most {COLOURS} colours")
    palette = {}  # character -> (r, g, b) or None for transparent
    for line in strings[1:1 + count]:
        key, value = line[0], line[1:].split()
        colour = value[value.index("c") + 1]
        palette[key] = None if colour.lower() == "none" else tuple(bytes.fromhex(colour.lstrip("#")))
    rows = strings[1 + count:1 + count + height]
    return palette, rows


def icon(palette, rows):
    colours = [(0, 0, 0)] + [c for c in palette.values() if c is not None]
    colours += [(0, 0, 0)] * (COLOURS - len(colours))
    index = {key: (0 if c is None else colours.index(c, 1)) for key, c in palette.items()}

    xor = bytearray()
    mask = bytearray()
    for row in reversed(rows):  # bottom-up, as bitmaps are stored
        pixels = [index[ch] for ch in row]
        xor += bytes(pixels[i] << 4 | pixels[i + 1] for i in range(0, SIZE, 2))
        bits = "".join("1" if palette[ch] is None else "0" for ch in row)
        mask += int(bits, 2).to_bytes(SIZE // 8, "big")

    header = struct.pack("<IiiHHIIiiII", 40, SIZE, 2 * SIZE, 1, 4, 0, len(xor) + len(mask), 0, 0, COLOURS, 0)
    table = b"".join(struct.pack("<BBBB", b, g, r, 0) for r, g, b in colours)
    image = header + table + bytes(xor) + bytes(mask)
    directory = struct.pack("<HHH", 0, 1, 1)
    entry = struct.pack("<BBBBHHII", SIZE, SIZE, COLOURS, 0, 1, 4, len(image), 6 + 16)
    return directory + entry + image


def main():
    if len(sys.argv) != 3:
        sys.exit(__doc__)
    palette, rows = read_xpm(sys.argv[1])
    with open(sys.argv[2], "wb") as out:
        out.write(icon(palette, rows))


if __name__ == "__main__":
    main()
