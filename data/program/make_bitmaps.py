#!/usr/bin/env python3
"""Writes the bitmaps of the program folder: 8-bit Windows bitmaps with a small colour table.
The main window's background picture (cvr4.bmp) is an evening landscape of its own.
The stop light and the check mark are drawn as simple indicator pictures; the five band
pictures of the pocket card (ry, yr, y, gy, yg) are vertical colour gradients that the card
stretches over its background bands: ry from red at the top to yellow at the bottom, yr the
other way round, y plain yellow, gy from yellow to green and yg from green to yellow. Run from
any folder; the files land beside this script."""
import os
import struct

HERE = os.path.dirname(os.path.abspath(__file__))

PALETTE = [
    (192, 192, 192),  # 0 background
    (40, 40, 40),     # 1 housing / outline
    (220, 30, 30),    # 2 red
    (240, 200, 20),   # 3 yellow
    (30, 170, 60),    # 4 green
    (255, 255, 255),  # 5 white
]
COLOUR = {"r": 2, "y": 3, "g": 4}


def write_bmp(name, pixels, palette=None):
    palette = palette or PALETTE
    height = len(pixels)
    width = len(pixels[0])
    stride = (width + 3) // 4 * 4
    rows = b"".join(bytes(row) + b"\0" * (stride - width) for row in reversed(pixels))
    table = b"".join(bytes((b, g, r, 0)) for (r, g, b) in palette)
    offset = 14 + 40 + len(table)
    header = struct.pack("<2sIHHI", b"BM", offset + len(rows), 0, 0, offset)
    info = struct.pack("<IiiHHIIiiII", 40, width, height, 1, 8, 0, len(rows), 2835, 2835,
                       len(palette), 0)
    with open(os.path.join(HERE, name), "wb") as f:
        f.write(header + info + table + rows)


def canvas(width, height, fill=0):
    return [[fill] * width for _ in range(height)]


def light(pixels, cx, cy, radius, colour):
    for y in range(len(pixels)):
        for x in range(len(pixels[0])):
            d2 = (x + 0.5 - cx) ** 2 + (y + 0.5 - cy) ** 2
            if d2 <= radius * radius:
                pixels[y][x] = colour
            elif d2 <= (radius + 1) ** 2:
                pixels[y][x] = 1


def stop_light():
    pixels = canvas(16, 40, 1)
    for i, colour in enumerate((2, 3, 4)):
        light(pixels, 8, 7 + 13 * i, 5, colour)
    return pixels


def check_mark():
    pixels = canvas(16, 16, 5)
    points = [(3, 8), (4, 9), (5, 10), (6, 11), (7, 10), (8, 9), (9, 8), (10, 7), (11, 6),
              (12, 5), (13, 4)]
    for (x, y) in points:
        for dy in (0, 1, 2):
            pixels[y + dy - 1][x] = 4
    return pixels


# Light tints of the band colours, so that the card's curves stay readable over them.
BAND = {"r": (246, 128, 112), "y": (252, 232, 120), "g": (150, 214, 140)}


def gradient(width, height, top, bottom):
    """A vertical gradient from colour `top` (first row) to colour `bottom` (last row), one
    palette entry per row."""
    palette = []
    for row in range(height):
        t = row / (height - 1) if height > 1 else 0.0
        palette.append(tuple(round(a + (b - a) * t) for a, b in zip(BAND[top], BAND[bottom])))
    pixels = [[row] * width for row in range(height)]
    return pixels, palette


def background():
    """The main window's background picture: an evening sky over three mountain ridges, in
    muted colours so that it stays behind the work. 400 x 250 pixels with a 256-colour table;
    the program stretches it over the whole window."""
    import math
    width, height = 400, 250
    colours = {}
    palette = []

    def index(colour):
        if colour not in colours:
            colours[colour] = len(palette)
            palette.append(colour)
        return colours[colour]

    def mix(a, b, t):
        return tuple(round(x + (y - x) * t) for x, y in zip(a, b))

    top, horizon = (58, 82, 120), (226, 190, 150)
    sky = [index(mix(top, horizon, (row / (height * 0.7)) ** 1.4)) if row < height * 0.7
           else index(horizon) for row in range(height)]
    pixels = [[sky[row]] * width for row in range(height)]
    # The sun, low over the far ridge.
    sun = index((246, 222, 178))
    for y in range(height):
        for x in range(width):
            if (x - 292) ** 2 + (y - 118) ** 2 <= 18 ** 2:
                pixels[y][x] = sun
    # Ridges from far to near: base height, waves (amplitude, wavelength, phase), colours at
    # the ridge line and at the foot of the picture (eight shades between them).
    ridges = [
        (128, [(14, 170, 0.3), (6, 61, 1.7)], (120, 124, 142), (142, 140, 150)),
        (158, [(18, 230, 2.1), (7, 83, 0.4)], (94, 104, 96), (110, 114, 100)),
        (196, [(16, 300, 4.0), (5, 57, 2.6)], (58, 72, 58), (74, 84, 64)),
    ]
    for base, waves, crest, foot in ridges:
        shades = [index(mix(crest, foot, k / 7)) for k in range(8)]
        for x in range(width):
            line = base - sum(a * math.sin(2 * math.pi * x / w + p) for a, w, p in waves)
            start = max(0, int(round(line)))
            for y in range(start, height):
                t = (y - start) / max(1, height - start)
                pixels[y][x] = shades[min(7, int(t * 8))]
    assert len(palette) <= 256
    return pixels, palette


def main():
    for name in ("gy", "ry", "yg", "yr"):
        # "gy" runs from yellow down to green: the second letter of the other names is their
        # bottom colour, and the green band's picture keeps yellow next to the yellow band.
        top, bottom = (name[1], name[0]) if name == "gy" else (name[0], name[1])
        pixels, palette = gradient(32, 16, top, bottom)
        write_bmp(name + ".bmp", pixels, palette)
    pixels, palette = gradient(16, 16, "y", "y")
    write_bmp("y.bmp", pixels, palette)
    write_bmp("stoplght.bmp", stop_light())
    write_bmp("check.bmp", check_mark())
    pixels, palette = background()
    write_bmp("cvr4.bmp", pixels, palette)


if __name__ == "__main__":
    main()
