#!/usr/bin/env python3
"""Writes the indicator bitmaps of the program folder: 8-bit Windows bitmaps with a small
colour table, drawn as simple indicator lights. Run from any folder; the files land beside
this script."""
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


def write_bmp(name, pixels):
    height = len(pixels)
    width = len(pixels[0])
    stride = (width + 3) // 4 * 4
    rows = b"".join(bytes(row) + b"\0" * (stride - width) for row in reversed(pixels))
    table = b"".join(bytes((b, g, r, 0)) for (r, g, b) in PALETTE)
    offset = 14 + 40 + len(table)
    header = struct.pack("<2sIHHI", b"BM", offset + len(rows), 0, 0, offset)
    info = struct.pack("<IiiHHIIiiII", 40, width, height, 1, 8, 0, len(rows), 2835, 2835,
                       len(PALETTE), 0)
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


def two_lights(first, second):
    pixels = canvas(32, 16)
    light(pixels, 8, 8, 6, COLOUR[first])
    light(pixels, 24, 8, 6, COLOUR[second])
    return pixels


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


def main():
    for name in ("gy", "ry", "yg", "yr"):
        write_bmp(name + ".bmp", two_lights(name[0], name[1]))
    single = canvas(16, 16)
    light(single, 8, 8, 6, COLOUR["y"])
    write_bmp("y.bmp", single)
    write_bmp("stoplght.bmp", stop_light())
    write_bmp("check.bmp", check_mark())


if __name__ == "__main__":
    main()
