#!/usr/bin/env python3
"""Draws the four window icons of the desktop program from simple shapes.

Run from the repository root; writes tharnok.ico, combatants.ico, status.ico and
controller.ico there (16, 32 and 48 pixels, 32-bit colour with alpha), and the
program's menu icon as PNG files for the desktop's icon theme in
packaging/icons/SIZExSIZE/tharnok.png. The committed files come from this script; it
needs nothing beyond the standard library.
"""
import math
import os
import struct
import zlib

SUPER = 4  # samples per pixel and axis, for smooth edges


class Canvas:
    """Shapes in a unit square (0..1, y downwards), painted in order."""

    def __init__(self):
        self.shapes = []

    def circle(self, cx, cy, r, colour):
        self.shapes.append((lambda x, y: (x - cx) ** 2 + (y - cy) ** 2 <= r * r, colour))

    def rect(self, x0, y0, x1, y1, colour):
        self.shapes.append((lambda x, y: x0 <= x <= x1 and y0 <= y <= y1, colour))

    def polygon(self, points, colour):
        def inside(x, y):
            hit = False
            j = len(points) - 1
            for i, (xi, yi) in enumerate(points):
                xj, yj = points[j]
                if (yi > y) != (yj > y) and x < (xj - xi) * (y - yi) / (yj - yi) + xi:
                    hit = not hit
                j = i
            return hit
        self.shapes.append((inside, colour))

    def render(self, size):
        rows = []
        n = size * SUPER
        for py in range(size):
            row = []
            for px in range(size):
                acc = [0.0, 0.0, 0.0, 0.0]
                for sy in range(SUPER):
                    for sx in range(SUPER):
                        x = (px * SUPER + sx + 0.5) / n
                        y = (py * SUPER + sy + 0.5) / n
                        colour = None
                        for test, c in self.shapes:
                            if test(x, y):
                                colour = c
                        if colour is not None:
                            r, g, b = colour
                            acc[0] += r
                            acc[1] += g
                            acc[2] += b
                            acc[3] += 1
                samples = SUPER * SUPER
                if acc[3] == 0:
                    row.append((0, 0, 0, 0))
                else:
                    row.append(tuple(int(round(v / acc[3])) for v in acc[:3])
                               + (int(round(255 * acc[3] / samples)),))
            rows.append(row)
        return rows


def dib(rows):
    size = len(rows)
    header = struct.pack("<IiiHHIIiiII", 40, size, size * 2, 1, 32, 0, 0, 0, 0, 0, 0)
    pixels = b"".join(struct.pack("<BBBB", b, g, r, a)
                      for row in reversed(rows) for (r, g, b, a) in row)
    mask_row = ((size + 31) // 32) * 4
    mask = b"\0" * (mask_row * size)  # the alpha channel decides; the mask keeps all
    return header + pixels + mask


def write_ico(path, canvas, sizes=(16, 32, 48)):
    images = [dib(canvas.render(s)) for s in sizes]
    out = struct.pack("<HHH", 0, 1, len(images))
    offset = 6 + 16 * len(images)
    for s, data in zip(sizes, images):
        out += struct.pack("<BBBBHHII", s % 256, s % 256, 0, 0, 1, 32, len(data), offset)
        offset += len(data)
    with open(path, "wb") as f:
        f.write(out + b"".join(images))


def write_png(path, canvas, size):
    """An 8-bit RGBA PNG; no time stamp or other varying chunk, so the bytes depend
    on the drawing alone."""
    rows = canvas.render(size)
    raw = b"".join(b"\0" + bytes(v for px in row for v in px) for row in rows)

    def chunk(kind, data):
        return (struct.pack(">I", len(data)) + kind + data
                + struct.pack(">I", zlib.crc32(kind + data) & 0xFFFFFFFF))

    png = (b"\x89PNG\r\n\x1a\n"
           + chunk(b"IHDR", struct.pack(">IIBBBBB", size, size, 8, 6, 0, 0, 0))
           + chunk(b"IDAT", zlib.compress(raw, 9))
           + chunk(b"IEND", b""))
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, "wb") as f:
        f.write(png)


# The sizes a desktop's icon theme usually asks for.
THEME_SIZES = (16, 22, 24, 32, 48, 64, 128, 256)


DARK = (40, 36, 48)
STEEL = (205, 212, 222)
GOLD = (214, 168, 52)
RED = (168, 36, 36)
PARCHMENT = (238, 224, 188)
INK = (88, 64, 40)
BLUE = (44, 92, 160)
GREEN = (60, 140, 76)


def sword(c, angle, colour=STEEL):
    """A sword through the centre, turned by `angle` (radians) from upright."""
    def turn(points):
        ca, sa = math.cos(angle), math.sin(angle)
        return [(0.5 + (x - 0.5) * ca - (y - 0.5) * sa,
                 0.5 + (x - 0.5) * sa + (y - 0.5) * ca) for x, y in points]
    c.polygon(turn([(0.5, 0.08), (0.56, 0.18), (0.56, 0.66), (0.44, 0.66), (0.44, 0.18)]), colour)
    c.polygon(turn([(0.32, 0.66), (0.68, 0.66), (0.68, 0.72), (0.32, 0.72)]), GOLD)
    c.polygon(turn([(0.47, 0.72), (0.53, 0.72), (0.53, 0.86), (0.47, 0.86)]), INK)
    c.polygon(turn([(0.44, 0.86), (0.56, 0.86), (0.56, 0.92), (0.44, 0.92)]), GOLD)


def tharnok():
    c = Canvas()
    c.circle(0.5, 0.5, 0.48, RED)
    c.circle(0.5, 0.5, 0.40, DARK)
    sword(c, math.radians(-40))
    sword(c, math.radians(40))
    return c


def combatants():
    c = Canvas()
    for cx, colour in ((0.22, BLUE), (0.78, GREEN), (0.5, RED)):
        c.circle(cx, 0.34, 0.13, PARCHMENT)
        c.polygon([(cx - 0.2, 0.95), (cx - 0.15, 0.55), (cx + 0.15, 0.55), (cx + 0.2, 0.95)],
                  colour)
    return c


def status():
    c = Canvas()
    c.rect(0.16, 0.06, 0.84, 0.94, INK)
    c.rect(0.2, 0.1, 0.8, 0.9, PARCHMENT)
    for i in range(6):
        y = 0.2 + i * 0.12
        c.rect(0.28, y, 0.72 - (0.18 if i % 3 == 2 else 0), y + 0.05, INK)
    return c


def controller():
    c = Canvas()
    c.rect(0.04, 0.04, 0.96, 0.96, DARK)
    colours = [RED, GOLD, GREEN, BLUE, STEEL, RED, GOLD, GREEN, BLUE]
    for i, colour in enumerate(colours):
        x = 0.12 + (i % 3) * 0.27
        y = 0.12 + (i // 3) * 0.27
        c.rect(x, y, x + 0.22, y + 0.22, colour)
    return c


if __name__ == "__main__":
    write_ico("tharnok.ico", tharnok())
    write_ico("combatants.ico", combatants())
    write_ico("status.ico", status())
    write_ico("controller.ico", controller())
    for size in THEME_SIZES:
        write_png("packaging/icons/%dx%d/tharnok.png" % (size, size), tharnok(), size)
