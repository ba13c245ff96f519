#!/usr/bin/env python3
# SPDX-License-Identifier: MIT
# Draws tolvek_m.ico, the program's icon beside it: a sheet of paper with
# lines of text and a green arrow, in 16, 32 and 48 pixels, plain 32-bit
# images that every Windows from XP on shows. The icon is committed; run
# this only to change it: python3 packaging/windows/make-icon.py
import os
import struct

PAPER = (255, 255, 255, 255)
EDGE = (64, 64, 64, 255)
INK = (40, 70, 160, 255)
ARROW = (20, 140, 50, 255)
NONE = (0, 0, 0, 0)


def draw(size):
    s = size / 32.0
    pixels = [[NONE] * size for _ in range(size)]

    def box(x0, y0, x1, y1, colour):
        for y in range(int(y0 * s), max(int(y1 * s), int(y0 * s) + 1)):
            for x in range(int(x0 * s), max(int(x1 * s), int(x0 * s) + 1)):
                if 0 <= x < size and 0 <= y < size:
                    pixels[y][x] = colour

    # The sheet, its folded corner at the top right.
    box(5, 2, 24, 30, EDGE)
    box(6, 3, 23, 29, PAPER)
    for i in range(6):
        box(18 + i, 2, 24, 3 + i, NONE)
    box(18, 3, 19, 9, EDGE)
    box(18, 8, 24, 9, EDGE)
    # The statement's lines.
    for y in (11, 15, 19, 23):
        box(8, y, 20, y + 2, INK)
    # The arrow: from the statement to its report.
    box(16, 17, 25, 23, ARROW)
    for i in range(7):
        box(25 + i, 14 + i, 26 + i, 26 - i, ARROW)
    return pixels


def image(size):
    pixels = draw(size)
    header = struct.pack('<IiiHHIIiiII', 40, size, size * 2, 1, 32, 0, 0, 0, 0, 0, 0)
    colour = b''.join(
        bytes((b, g, r, a)) for row in reversed(pixels) for (r, g, b, a) in row)
    # The mask: 1 where the picture is clear, rows padded to 32 bits.
    stride = ((size + 31) // 32) * 4
    mask = b''
    for row in reversed(pixels):
        bits = bytearray(stride)
        for x, (_, _, _, a) in enumerate(row):
            if a == 0:
                bits[x // 8] |= 0x80 >> (x % 8)
        mask += bytes(bits)
    return header + colour + mask


sizes = (16, 32, 48)
images = [image(n) for n in sizes]
out = struct.pack('<HHH', 0, 1, len(sizes))
offset = 6 + 16 * len(sizes)
for n, data in zip(sizes, images):
    out += struct.pack('<BBBBHHII', n, n, 0, 0, 1, 32, len(data), offset)
    offset += len(data)
out += b''.join(images)
with open(os.path.join(os.path.dirname(os.path.abspath(__file__)), 'tolvek_m.ico'), 'wb') as f:
    f.write(out)
