#!/usr/bin/env python3
"""Writes the bitmaps of the program folder: 8-bit Windows bitmaps with a small colour table.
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


if __name__ == "__main__":
    main()
