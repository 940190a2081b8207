#!/usr/bin/env python3
"""Draws the chart symbol artwork: the icon sheets, their hot spots and the fill-pattern sheets under
assets/chart/. Run by hand when the artwork changes; the build converts the committed sheets (tools/imagegen.cpp).

Icon sheets are palette PNGs whose pixel values are the 16 chart colours; 7 is the background the point layer
leaves transparent. Each sheet holds its icons in rows of 16 cells of the icon's size. Hot spots are written
beside it, one line per icon: number, x from the left, y from the bottom. Pattern sheets are black (bit set) on
white, 8 patterns per row.

usage: draw_chart_symbols.py OUT_DIR
"""
import math
import os
import struct
import sys
import zlib

# The chart palette (RGB565), entry = nibble.
PALETTE = [0x0000, 0x8800, 0xB7F4, 0xFFF4, 0x000A, 0x880A, 0x6FFF, 0x8C94,
           0x424A, 0xF800, 0x07E0, 0xFFE0, 0x001F, 0xB254, 0xB7FF, 0xFFFF]
BLACK, DKRED, LTGREEN, LTYELLOW, DKBLUE, PURPLE, LTCYAN, BG = 0, 1, 2, 3, 4, 5, 6, 7
DKGREY, RED, GREEN, YELLOW, BLUE, MAUVE, PALECYAN, WHITE = 8, 9, 10, 11, 12, 13, 14, 15
PER_ROW = 16


def rgb(c):
    return ((c >> 11) << 3, ((c >> 5) & 0x3F) << 2, (c & 0x1F) << 3)


def write_png(path, w, h, rows, palette):
    """rows: lists of palette indices, top row first."""
    raw = b"".join(b"\0" + bytes(r) for r in rows)
    def chunk(t, d):
        return struct.pack(">I", len(d)) + t + d + struct.pack(">I", zlib.crc32(t + d) & 0xFFFFFFFF)
    plte = b"".join(bytes(p) for p in palette)
    data = (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", w, h, 8, 3, 0, 0, 0)) +
            chunk(b"PLTE", plte) + chunk(b"IDAT", zlib.compress(raw, 9)) + chunk(b"IEND", b""))
    with open(path, "wb") as f:
        f.write(data)


# 3 x 5 letters for abbreviations on symbols.
FONT = {
    "A": "010101111101101", "B": "110101110101110", "C": "011100100100011", "D": "110101101101110",
    "E": "111100110100111", "F": "111100110100100", "G": "011100101101011", "H": "101101111101101",
    "I": "111010010010111", "J": "001001001101010", "K": "101101110101101", "L": "100100100100111",
    "M": "101111111101101", "N": "110101101101101", "O": "010101101101010", "P": "110101110100100",
    "Q": "010101101110011", "R": "110101110101101", "S": "011100010001110", "T": "111010010010010",
    "U": "101101101101111", "V": "101101101101010", "W": "101101111111101", "X": "101101010101101",
    "Y": "101101010010010", "Z": "111001010100111", "0": "111101101101111", "1": "010110010010111",
    "2": "110001010100111", "3": "110001010001110", "4": "101101111001001", "5": "111100110001110",
    "6": "011100111101111", "7": "111001010010010", "8": "111101111101111", "9": "111101111001110",
    "+": "000010111010000", "-": "000000111000000", "$": "011110010011110", "?": "110001010000010",
}


class Icon:
    """One icon, y upward from the bottom row as the chart draws it."""

    def __init__(self, w, h):
        self.w, self.h = w, h
        self.px = [[BG] * w for _ in range(h)]

    def set(self, x, y, c):
        if 0 <= x < self.w and 0 <= y < self.h:
            self.px[y][x] = c

    def line(self, x0, y0, x1, y1, c, t=1):
        n = max(abs(x1 - x0), abs(y1 - y0), 1)
        for i in range(n + 1):
            x = round(x0 + (x1 - x0) * i / n)
            y = round(y0 + (y1 - y0) * i / n)
            for dx in range(t):
                for dy in range(t):
                    self.set(x + dx - t // 2, y + dy - t // 2, c)

    def rect(self, x0, y0, x1, y1, fill=None, edge=BLACK):
        for y in range(min(y0, y1), max(y0, y1) + 1):
            for x in range(min(x0, x1), max(x0, x1) + 1):
                border = x in (x0, x1) or y in (y0, y1)
                if border and edge is not None:
                    self.set(x, y, edge)
                elif fill is not None:
                    self.set(x, y, fill)

    def poly(self, pts, fill=None, edge=BLACK):
        if fill is not None:
            ys = [p[1] for p in pts]
            for y in range(int(min(ys)), int(max(ys)) + 1):
                xs = []
                for i in range(len(pts)):
                    (xa, ya), (xb, yb) = pts[i], pts[(i + 1) % len(pts)]
                    if (ya <= y + 0.5 < yb) or (yb <= y + 0.5 < ya):
                        xs.append(xa + (y + 0.5 - ya) * (xb - xa) / (yb - ya))
                xs.sort()
                for a, b in zip(xs[::2], xs[1::2]):
                    for x in range(int(math.ceil(a - 0.5)), int(math.floor(b - 0.5)) + 1):
                        self.set(x, y, fill)
        if edge is not None:
            for i in range(len(pts)):
                (xa, ya), (xb, yb) = pts[i], pts[(i + 1) % len(pts)]
                self.line(round(xa), round(ya), round(xb), round(yb), edge)

    def circle(self, cx, cy, r, fill=None, edge=BLACK):
        for y in range(int(cy - r) - 1, int(cy + r) + 2):
            for x in range(int(cx - r) - 1, int(cx + r) + 2):
                d = math.hypot(x - cx, y - cy)
                if edge is not None and abs(d - r) < 0.6:
                    self.set(x, y, edge)
                elif fill is not None and d < r - 0.4:
                    self.set(x, y, fill)

    def text(self, x, y, s, c=BLACK):
        """Bottom-left of the first letter at (x, y)."""
        for ch in s:
            g = FONT[ch]
            for row in range(5):
                for col in range(3):
                    if g[row * 3 + col] == "1":
                        self.set(x + col, y + 4 - row, c)
            x += 4

    def bands(self, pts, colours, vertical=False):
        """A polygon filled in horizontal (or vertical) bands of colours, bottom (left) first, outlined."""
        ys = [p[1] for p in pts] if not vertical else [p[0] for p in pts]
        lo, hi = min(ys), max(ys)
        n = len(colours)
        for i, c in enumerate(colours):
            a, b = lo + (hi - lo) * i / n, lo + (hi - lo) * (i + 1) / n
            clipped = Icon(self.w, self.h)
            clipped.poly(pts, fill=c, edge=None)
            for y in range(self.h):
                for x in range(self.w):
                    v = x if vertical else y
                    if clipped.px[y][x] != BG and a - 0.5 <= v < b - 0.5 + (1 if i == n - 1 else 0):
                        self.px[y][x] = c
        self.poly(pts, edge=BLACK)


def sheet(path, icons, w, h):
    n = len(icons)
    rows_of_cells = (n + PER_ROW - 1) // PER_ROW
    W, H = PER_ROW * w, rows_of_cells * h
    img = [[BG] * W for _ in range(H)]
    for i, ic in enumerate(icons):
        ox, oy = (i % PER_ROW) * w, (i // PER_ROW) * h
        for y in range(h):
            for x in range(w):
                img[oy + h - 1 - y][ox + x] = ic.px[y][x]
    write_png(path, W, H, img, [rgb(c) for c in PALETTE])


def hotspots(path, spots):
    with open(path, "w") as f:
        for i, s in enumerate(spots):
            f.write("%d %s\n" % (i, " ".join(str(v) for v in s)))


# ---- Lights ----

LIGHT_COLOURS = {"other": MAUVE, "red": RED, "green": GREEN, "yellow": YELLOW, "white": WHITE}


def flare(ic, bx, by, length, width, colour, angle=60):
    """The light flare: a teardrop from the base point, leaning to the right."""
    a = math.radians(angle)
    tip = (bx + length * math.cos(a), by + length * math.sin(a))
    mid = (bx + 0.6 * length * math.cos(a), by + 0.6 * length * math.sin(a))
    nx, ny = -math.sin(a) * width / 2, math.cos(a) * width / 2
    ic.poly([(bx, by), (mid[0] + nx, mid[1] + ny), tip, (mid[0] - nx, mid[1] - ny)], fill=colour, edge=BLACK)


def lights_table():
    icons, spots = [], []
    seq = [("flood", None), ("other", 14), ("red", 14), ("green", 14), ("yellow", 14),
           ("white", 10), ("red", 10), ("green", 10), ("yellow", 10), ("strip", None),
           ("other", 12), ("red", 12), ("green", 12), ("yellow", 12)]
    for i, (kind, length) in enumerate(seq):
        ic = Icon(18, 18)
        if kind == "flood":
            ic.circle(4, 4, 3, fill=YELLOW)
            for k in range(5):
                a = math.radians(10 + 18 * k)
                ic.line(6, 6, 6 + round(11 * math.cos(a)), 6 + round(11 * math.sin(a)), YELLOW)
        elif kind == "strip":
            ic.rect(1, 1, 16, 4, fill=YELLOW)
            for x in range(3, 16, 4):
                ic.line(x, 5, x + 2, 14, YELLOW)
        else:
            flare(ic, 2, 2, length, 5 if i < 5 else 4, LIGHT_COLOURS[kind], 62 if i < 10 else 48)
            if i >= 10:  # on a floating mark: a small hull under the flare
                ic.rect(0, 0, 5, 1, fill=DKGREY)
        ic.set(2, 2, BLACK)
        icons.append(ic)
        spots.append((2, 2) if kind not in ("flood", "strip") else ((4, 4) if kind == "flood" else (8, 2)))
    return icons, spots


def small_lights_table():
    icons, spots = [], []
    kinds = ["other", "red", "green", "yellow"]
    for i in range(25):
        ic = Icon(21, 33)
        if i in (4, 12):  # sector light
            r = 6 if i == 4 else 9
            ic.circle(10, 16, r, edge=MAUVE)
            ic.line(10, 16, 10, 16 + r + 4, BLACK)
            ic.line(10, 16, 10 + r + 3, 16 - r // 2, BLACK)
            ic.circle(10, 16, 1, fill=BLACK)
            spots.append((10, 16))
        elif i in (9, 10, 11):  # spare numbers: a dotted minor light
            flare(ic, 3, 3, 10 + 3 * (i - 9), 4, [WHITE, MAUVE, LTYELLOW][i - 9], 70)
            ic.circle(3, 3, 1, edge=BLACK)
            spots.append((3, 3))
        else:
            group = [(0, 4, 9), (5, 9, 20), (13, 17, 27), (17, 21, 14), (21, 25, 10)]
            length = next(l for a, b, l in group if a <= i < b)
            first = next(a for a, b, l in group if a <= i < b)
            colour = LIGHT_COLOURS[kinds[(i - first) % 4]]
            width = 7 if length >= 20 else 5
            flare(ic, 3, 3, length, width, colour, 72)
            if 5 <= i < 9 or 13 <= i < 17:  # major light: a ring at the base
                ic.circle(3, 3, 2, edge=BLACK)
            ic.set(3, 3, BLACK)
            spots.append((3, 3))
        icons.append(ic)
    return icons, spots


# ---- Buoys, beacons and topmarks ----

# Colour patterns of a mark, bottom band first.
PATTERNS = {
    "generic": [WHITE], "red": [RED], "green": [GREEN], "yellow": [YELLOW], "black": [BLACK],
    "rgr": [RED, GREEN, RED], "grg": [GREEN, RED, GREEN], "safe": [WHITE, RED, WHITE, RED],
    "isolated": [BLACK, RED, BLACK], "north": [YELLOW, BLACK], "south": [BLACK, YELLOW],
    "east": [BLACK, YELLOW, BLACK], "west": [YELLOW, BLACK, YELLOW], "rg": [GREEN, RED], "gr": [RED, GREEN],
    "white": [PALECYAN], "orange": [DKRED], "grey": [DKGREY],
}
BLOCK = ["generic", "red", "green", "yellow", "black", "rgr", "grg", "safe", "isolated",
         "north", "south", "east", "west", "rg", "gr", "white", "orange"]
MOORING = ["generic", "red", "green", "yellow", "black", "orange", "grey"]
# Cardinal topmarks by quadrant: two cones.
CARDINAL_TOP = {"north": "up-up", "south": "down-down", "east": "base-base", "west": "point-point"}


def cone(ic, cx, by, s, up, c=BLACK):
    if up:
        ic.poly([(cx - s, by), (cx + s, by), (cx, by + s + 1)], fill=c, edge=c)
    else:
        ic.poly([(cx - s, by + s + 1), (cx + s, by + s + 1), (cx, by)], fill=c, edge=c)


def topmark(ic, cx, by, kind, s=3, colour=BLACK):
    """Topmark shapes drawn with their base at row by."""
    if kind in ("up-up", "down-down"):
        cone(ic, cx, by, s, kind == "up-up", colour)
        cone(ic, cx, by + s + 2, s, kind == "up-up", colour)
    elif kind == "base-base":
        cone(ic, cx, by, s, False, colour)
        cone(ic, cx, by + s + 2, s, True, colour)
    elif kind == "point-point":
        cone(ic, cx, by, s, True, colour)
        cone(ic, cx, by + s + 2, s, False, colour)
    elif kind == "up":
        cone(ic, cx, by, s, True, colour)
    elif kind == "down":
        cone(ic, cx, by, s, False, colour)
    elif kind == "sphere":
        ic.circle(cx, by + s, s, fill=colour, edge=colour)
    elif kind == "spheres":
        ic.circle(cx, by + s - 1, s - 1, fill=colour, edge=colour)
        ic.circle(cx, by + 3 * s - 1, s - 1, fill=colour, edge=colour)
    elif kind == "can":
        ic.rect(cx - s + 1, by, cx + s - 1, by + 2 * s, fill=colour, edge=colour)
    elif kind == "board":
        ic.rect(cx - s - 1, by, cx + s + 1, by + s + 1, fill=colour, edge=BLACK)
    elif kind == "x":
        ic.line(cx - s, by, cx + s, by + 2 * s, colour, 2)
        ic.line(cx - s, by + 2 * s, cx + s, by, colour, 2)
    elif kind == "cross":
        ic.line(cx, by, cx, by + 2 * s, colour, 2)
        ic.line(cx - s, by + s + 1, cx + s, by + s + 1, colour, 2)
    elif kind == "rhombus":
        ic.poly([(cx, by), (cx + s, by + s), (cx, by + 2 * s), (cx - s, by + s)], fill=colour, edge=colour)


def buoy_outline(shape, cx, by, sc):
    """The body of a buoy of BOYSHP shape on the water line by, scaled by sc (1 large)."""
    s = lambda v: v * sc
    if shape == "conical":
        return [(cx - s(6), by), (cx + s(6), by), (cx + s(1), by + s(13)), (cx - s(1), by + s(13))]
    if shape == "can":
        return [(cx - s(6), by), (cx + s(6), by), (cx + s(5), by + s(11)), (cx - s(5), by + s(11))]
    if shape == "pillar":
        return [(cx - s(7), by), (cx + s(7), by), (cx + s(2), by + s(14)), (cx - s(2), by + s(14))]
    if shape == "spar":
        return [(cx - s(2), by), (cx + s(2), by), (cx + s(1), by + s(15)), (cx - s(1), by + s(15))]
    if shape == "barrel":
        return [(cx - s(8), by + s(2)), (cx - s(6), by), (cx + s(6), by), (cx + s(8), by + s(2)),
                (cx + s(8), by + s(7)), (cx + s(6), by + s(9)), (cx - s(6), by + s(9)), (cx - s(8), by + s(7))]
    if shape == "super":
        return [(cx - s(9), by), (cx + s(9), by), (cx + s(9), by + s(4)), (cx + s(3), by + s(6)),
                (cx + s(2), by + s(12)), (cx - s(2), by + s(12)), (cx - s(3), by + s(6)), (cx - s(9), by + s(4))]
    raise ValueError(shape)


def spherical_outline(cx, by, r):
    return [(cx + r * math.cos(math.pi * (k / 12.0)), by + r * math.sin(math.pi * (k / 12.0))) for k in range(13)]


def buoy(w, h, shape, pattern, small=False, mooring=False, us=None):
    ic = Icon(w, h)
    sc = 0.6 if small else 1.0
    cx, by = (w // 2, 2) if not small else (w // 2, 1)
    if shape == "spherical":
        pts = spherical_outline(cx, by, 8 * sc)
    else:
        pts = buoy_outline(shape, cx, by, sc)
    ic.bands(pts, PATTERNS[pattern])
    top = max(p[1] for p in pts)
    if pattern in CARDINAL_TOP:
        ic.line(cx, round(top), cx, round(top) + 2, BLACK)
        topmark(ic, cx, round(top) + 2, CARDINAL_TOP[pattern], 2 if small else 3)
    elif pattern == "isolated":
        ic.line(cx, round(top), cx, round(top) + 1, BLACK)
        topmark(ic, cx, round(top) + 1, "spheres", 2 if small else 3)
    elif pattern == "safe":
        topmark(ic, cx, round(top) + 1, "sphere", 1 if small else 2, RED)
    elif pattern == "yellow":
        topmark(ic, cx, round(top) + 1, "x", 2 if small else 3, YELLOW)
    if mooring:  # the mooring ring beside the body
        rx = w - (3 if small else 4)
        ic.circle(rx, by + 2, 2 if small else 3, fill=None, edge=BLACK)
        ic.line(cx, by, rx, by, BLACK)
    if us is not None:
        ic.text(min(w - 8, cx + 5), by + 1, us)
    # the water line and the position circle
    ic.line(cx - (7 if small else 11), by - 1 if by > 0 else 0, cx + (7 if small else 11), by - 1 if by > 0 else 0,
            DKGREY)
    ic.circle(cx, by, 1, edge=BLACK)
    return ic, (cx, by)


def beacon(w, h, kind, pattern, small=False):
    ic = Icon(w, h)
    sc = 0.6 if small else 1.0
    cx, by = w // 2, 1
    s = lambda v: max(1, round(v * sc))
    if kind == "stake":
        ic.rect(cx - 1, by, cx + 1, by + s(18), fill=PATTERNS[pattern][0])
    elif kind == "tower":
        ic.bands([(cx - s(5), by), (cx + s(5), by), (cx + s(3), by + s(17)), (cx - s(3), by + s(17))],
                 PATTERNS[pattern])
    elif kind == "lattice":
        ic.poly([(cx - s(6), by), (cx + s(6), by), (cx, by + s(18))], edge=BLACK)
        for k in range(1, 4):
            y = by + s(4) * k
            ic.line(cx - s(6) + k * s(2) - 1, y, cx + s(6) - k * s(2) + 1, y, BLACK)
    elif kind == "cairn":
        for k, (x, y, r) in enumerate([(cx - 4, 3, 3), (cx + 3, 3, 3), (cx, 8, 3), (cx - 1, 13, 2)]):
            ic.circle(x, by + round(y * sc), max(1, round(r * sc)), fill=DKGREY)
    else:  # the beacon of a colour pattern: a pole with a banded top
        ic.line(cx, by, cx, by + s(19), BLACK, 2 if not small else 1)
        ic.bands([(cx - s(3), by + s(6)), (cx + s(3), by + s(6)), (cx + s(3), by + s(16)), (cx - s(3), by + s(16))],
                 PATTERNS[pattern])
        top = by + s(17)
        if pattern in CARDINAL_TOP:
            topmark(ic, cx, top, CARDINAL_TOP[pattern], 2 if small else 3)
        elif pattern == "isolated":
            topmark(ic, cx, top, "spheres", 2)
        elif pattern == "safe":
            topmark(ic, cx, top, "sphere", 2, RED)
        elif pattern == "red":
            topmark(ic, cx, top, "can", 2, RED)
        elif pattern == "green":
            topmark(ic, cx, top, "up", 2, GREEN)
        elif pattern == "yellow":
            topmark(ic, cx, top, "x", 2, YELLOW)
    ic.line(cx - s(9), 0, cx + s(9), 0, DKGREY)
    ic.circle(cx, by, 1, edge=BLACK)
    return ic, (cx, by)


def us_daymark(w, h, colour, shape, small=False):
    """US lateral daymarks: red triangles, green squares."""
    ic = Icon(w, h)
    cx, by = w // 2, 1
    sz = 5 if small else 8
    ic.line(cx, by, cx, by + sz, BLACK)
    if shape == "triangle":
        ic.poly([(cx - sz, by + sz), (cx + sz, by + sz), (cx, by + 2 * sz + 2)], fill=colour)
    else:
        ic.rect(cx - sz + 1, by + sz, cx + sz - 1, by + 2 * sz, fill=colour)
    ic.circle(cx, by, 1, edge=BLACK)
    return ic, (cx, by)


def navaid_large(i, w=32, h=28, small=False):
    """Icon i of the large navaid numbering (the small table maps its numbers onto these)."""
    beacons = {1: ("pole", "red"), 2: ("pole", "green"), 3: ("pole", "yellow"), 4: ("pole", "generic"),
               5: ("pole", "orange"), 6: ("pole", "grey"), 7: ("pole", "rgr"), 8: ("pole", "grg"),
               9: ("pole", "north"), 10: ("pole", "south"), 11: ("pole", "east"), 12: ("pole", "west"),
               13: ("pole", "isolated"), 14: ("pole", "safe"), 15: ("pole", "rg"), 16: ("pole", "gr"),
               17: ("tower", "generic"), 18: ("stake", "black"), 23: ("lattice", "generic"),
               152: ("cairn", "generic")}
    if i in beacons:
        return beacon(w, h, *beacons[i], small=small)
    if i in (19, 20, 21, 22):  # lateral daymarks of the two buoyage systems: B marked as such
        ic, spot = us_daymark(w, h, RED if i in (19, 21) else GREEN, "triangle" if i in (19, 21) else "square", small)
        if i in (20, 21):
            ic.text(w - 5, 1, "B")
        return ic, spot
    blocks = [(24, 6, "barrel", False), (30, 7, "barrel", True), (37, 17, "can", False), (54, 6, "can", True),
              (60, 17, "conical", False), (77, 17, "pillar", False), (94, 17, "spherical", False),
              (111, 17, "spar", False), (128, 7, "super", False), (135, 6, "super", True)]
    for first, n, shape, mooring in blocks:
        if first <= i < first + n:
            o = i - first
            if mooring:
                names = MOORING[1:] if n == 6 else MOORING
                return buoy(w, h, shape, names[o], small, mooring=True)
            return buoy(w, h, shape, BLOCK[o], small)
    us = {141: ("pillar", "generic"), 142: ("can", "red"), 143: ("conical", "green"), 144: ("pillar", "yellow"),
          145: ("pillar", "rgr"), 146: ("pillar", "grg"), 147: ("pillar", "isolated"), 148: ("spherical", "safe"),
          149: ("pillar", "rg"), 150: ("pillar", "gr")}
    if i in us:
        return buoy(w, h, us[i][0], us[i][1], small, us="US" if not small else None)
    ic = Icon(w, h)
    cx, by = w // 2, 2
    sc = 0.6 if small else 1.0
    s = lambda v: max(1, round(v * sc))
    if i == 0:
        ic.circle(cx, by + s(6), s(5), edge=BLACK)
        ic.text(cx - 1, by + s(4), "?")
        return ic, (cx, by + s(6))
    if i in (151, 159, 160, 161, 162):  # radar and radio marks: a circle with letters
        r = s(10)
        c = (cx, by + r)
        ic.circle(c[0], c[1], r, edge=PURPLE)
        label = {151: "RA", 159: "RF", 160: "R", 161: "RC", 162: "RR"}[i]
        ic.text(c[0] - 4 * len(label) // 2, c[1] - 2, label, PURPLE)
        return ic, c
    if i in (153, 154, 155):  # daymarks
        ic.line(cx, by, cx, by + s(8), BLACK)
        if i == 153:
            ic.rect(cx - s(5), by + s(8), cx + s(5), by + s(16), fill=WHITE)
        elif i == 154:
            ic.poly([(cx - s(6), by + s(8)), (cx + s(6), by + s(8)), (cx, by + s(18))], fill=RED)
        else:
            ic.poly([(cx - s(6), by + s(18)), (cx + s(6), by + s(18)), (cx, by + s(8))], fill=GREEN)
        return ic, (cx, by)
    if i == 156:  # fog signal: arcs
        for r in (4, 7, 10):
            for k in range(-5, 6):
                a = math.radians(45 + k * 8)
                ic.set(round(3 + s(r) * math.cos(a)), round(by + s(r) * math.sin(a)), PURPLE)
        ic.circle(3, by, 1, edge=BLACK)
        return ic, (3, by)
    if i in (157, 158):  # light float, light vessel: a hull with a mast and a flare
        ic.poly([(cx - s(12), by + s(4)), (cx + s(12), by + s(4)), (cx + s(9), by), (cx - s(9), by)],
                fill=RED if i == 158 else DKGREY)
        ic.line(cx, by + s(4), cx, by + s(12), BLACK)
        flare(ic, cx, by + s(12), s(10), 4, MAUVE, 60)
        ic.circle(cx, by, 1, edge=BLACK)
        return ic, (cx, by)
    if 163 <= i <= 178:  # topmarks
        kinds = {163: ("up", BLACK), 164: ("down", BLACK), 165: ("up-up", BLACK), 166: ("down-down", BLACK),
                 167: ("base-base", BLACK), 168: ("point-point", BLACK), 169: ("sphere", BLACK),
                 170: ("spheres", BLACK), 171: ("can", BLACK), 172: ("board", WHITE), 173: ("x", YELLOW),
                 174: ("can", RED), 175: ("can", GREEN), 176: ("up", RED), 177: ("up", GREEN), 178: ("sphere", RED)}
        kind, colour = kinds[i]
        ic.line(cx, by, cx, by + s(4), BLACK)
        topmark(ic, cx, by + s(4), kind, s(4), colour)
        return ic, (cx, by)
    # numbers no rule reaches: a plain buoy of a colour of their own, so no two pictures are the same
    return buoy(w, h, "pillar", BLOCK[i % len(BLOCK)], small, us=str(i % 10) if not small else None)


def small_to_large(i):
    if i <= 18:
        return i
    if i == 19:
        return 23
    if i <= 136:
        return i + 4
    return {137: 152, 138: 157, 139: 158}.get(i, i + 23)


def navaids_tables():
    large = [navaid_large(i) for i in range(179)]
    small = [navaid_large(small_to_large(i), 24, 15, small=True) for i in range(156)]
    return large, small


# ---- Point symbols ----

def point_symbol(i, w=29, h=33):
    """The point table: landmarks, services, annotations and sector symbols; spare numbers get letters."""
    ic = Icon(w, h)
    cx, by = w // 2, 2
    spot = (cx, by)
    base = lambda: ic.circle(cx, by + 2, 2, edge=BLACK)

    def tower(top_colour=BLACK, height=20):
        ic.rect(cx - 3, by + 4, cx + 3, by + height, fill=WHITE)
        ic.rect(cx - 4, by + height, cx + 4, by + height + 3, fill=top_colour)
        base()

    def labelled(text, colour=BLACK, frame=True):
        if frame:
            ic.rect(cx - 2 * len(text) - 2, by + 8, cx + 2 * len(text) + 1, by + 16, fill=WHITE, edge=colour)
        ic.text(cx - 2 * len(text) + 1, by + 10, text, colour)
        ic.line(cx, by + 4, cx, by + 7, colour)
        base()

    if i == 1:
        ic.circle(cx, by + 4, 3, fill=BLACK)
        spot = (cx, by + 4)
    elif i == 2:  # building
        ic.rect(cx - 6, by, cx + 6, by + 10, fill=DKGREY)
        ic.poly([(cx - 7, by + 10), (cx + 7, by + 10), (cx, by + 16)], fill=DKGREY)
        spot = (cx, by + 5)
    elif i == 3:  # coast guard station
        labelled("CG", BLUE)
    elif i == 4:  # tower
        tower()
    elif i == 5:  # chimney
        ic.poly([(cx - 4, by + 4), (cx + 4, by + 4), (cx + 2, by + 20), (cx - 2, by + 20)], fill=DKGREY)
        for k in range(3):
            ic.circle(cx + 3 + 2 * k, by + 23 + 2 * k, 1 + k // 2, edge=DKGREY)
        base()
    elif i == 6:
        labelled("AN")
    elif i == 7:  # cairn
        for x, y, r in [(cx - 4, 5, 3), (cx + 4, 5, 3), (cx, 11, 3), (cx, 16, 2)]:
            ic.circle(x, by + y, r, fill=DKGREY)
        base()
    elif i == 8:  # control point
        ic.poly([(cx - 7, by + 2), (cx + 7, by + 2), (cx, by + 14)], edge=BLACK)
        ic.circle(cx, by + 6, 1, fill=BLACK)
        spot = (cx, by + 6)
    elif i == 9:  # cultural feature
        ic.rect(cx - 5, by + 4, cx + 5, by + 12, fill=LTYELLOW)
        ic.line(cx - 5, by + 12, cx, by + 17, BLACK)
        ic.line(cx, by + 17, cx + 5, by + 12, BLACK)
        base()
    elif i == 10:  # port / generic point
        ic.circle(cx, by + 8, 6, edge=BLACK)
        ic.line(cx, by + 3, cx, by + 13, BLACK)
        ic.line(cx - 4, by + 11, cx + 4, by + 11, BLACK)
        ic.line(cx - 5, by + 6, cx, by + 3, BLACK)
        ic.line(cx + 5, by + 6, cx, by + 3, BLACK)
        spot = (cx, by + 8)
    elif i == 11:  # flagstaff
        ic.line(cx - 3, by + 4, cx - 3, by + 24, BLACK)
        ic.poly([(cx - 3, by + 24), (cx + 7, by + 21), (cx - 3, by + 18)], fill=RED)
        base()
    elif i == 13:  # mast
        ic.line(cx, by + 4, cx, by + 26, BLACK)
        for k in range(3):
            ic.line(cx, by + 26 - 6 * k, cx - 5, by + 20 - 6 * k, BLACK)
            ic.line(cx, by + 26 - 6 * k, cx + 5, by + 20 - 6 * k, BLACK)
        base()
    elif i == 14:  # monument
        ic.poly([(cx - 4, by + 4), (cx + 4, by + 4), (cx + 2, by + 20), (cx, by + 24), (cx - 2, by + 20)],
                fill=LTYELLOW)
        base()
    elif i == 15:  # fortified structure
        ic.rect(cx - 8, by + 4, cx + 8, by + 12, fill=DKGREY)
        for x in range(cx - 8, cx + 9, 4):
            ic.rect(x, by + 12, x + 1, by + 14, fill=DKGREY)
        base()
    elif i == 16:  # fish area
        ic.poly([(cx - 9, by + 8), (cx - 3, by + 12), (cx + 5, by + 8), (cx - 3, by + 4)], fill=BLUE)
        ic.poly([(cx + 5, by + 8), (cx + 10, by + 12), (cx + 10, by + 4)], fill=BLUE)
        spot = (cx, by + 8)
    elif i == 17:  # pylon
        ic.poly([(cx - 6, by + 2), (cx + 6, by + 2), (cx, by + 26)], edge=BLACK)
        ic.line(cx - 8, by + 20, cx + 8, by + 20, BLACK)
        ic.line(cx - 4, by + 10, cx + 4, by + 10, BLACK)
    elif i == 21:  # landmark
        ic.circle(cx, by + 8, 6, fill=WHITE)
        ic.circle(cx, by + 8, 1, fill=BLACK)
        spot = (cx, by + 8)
    elif i == 23:  # marine farm
        ic.rect(cx - 8, by + 2, cx + 8, by + 14, edge=BLACK)
        ic.poly([(cx - 5, by + 8), (cx, by + 11), (cx + 4, by + 8), (cx, by + 5)], fill=BLUE)
        spot = (cx, by + 8)
    elif i == 24:  # quarry
        ic.circle(cx, by + 8, 7, edge=BLACK)
        ic.line(cx - 4, by + 4, cx + 4, by + 12, BLACK)
        ic.line(cx - 4, by + 12, cx + 4, by + 4, BLACK)
        spot = (cx, by + 8)
    elif i == 26:  # mooring facility
        ic.circle(cx, by + 16, 3, edge=BLACK)
        ic.line(cx, by + 4, cx, by + 13, BLACK, 2)
        ic.line(cx - 7, by + 7, cx, by + 3, BLACK)
        ic.line(cx + 7, by + 7, cx, by + 3, BLACK)
        ic.line(cx - 5, by + 10, cx + 5, by + 10, BLACK)
        spot = (cx, by + 3)
    elif i == 27:  # shoreline construction
        ic.rect(cx - 9, by + 2, cx + 9, by + 6, fill=DKGREY)
        ic.rect(cx - 2, by + 6, cx + 2, by + 14, fill=DKGREY)
        spot = (cx, by + 4)
    elif i == 28:  # church
        ic.line(cx, by + 4, cx, by + 22, BLACK, 2)
        ic.line(cx - 5, by + 17, cx + 5, by + 17, BLACK, 2)
        base()
    elif i in (29, 30):  # spire, dome
        if i == 29:
            ic.poly([(cx - 4, by + 4), (cx + 4, by + 4), (cx, by + 26)], fill=DKGREY)
        else:
            ic.rect(cx - 5, by + 4, cx + 5, by + 12, fill=DKGREY)
            ic.circle(cx, by + 12, 5, fill=DKGREY)
        base()
    elif i == 31:  # triangulation point
        ic.poly([(cx - 8, by + 2), (cx + 8, by + 2), (cx, by + 16)], fill=WHITE)
        ic.circle(cx, by + 7, 1, fill=BLACK)
        spot = (cx, by + 7)
    elif i == 33:  # pilot boarding
        ic.poly([(cx, by + 2), (cx + 9, by + 11), (cx, by + 20), (cx - 9, by + 11)], fill=MAUVE)
        ic.text(cx - 1, by + 9, "P", WHITE)
        spot = (cx, by + 11)
    elif i == 34:  # slipway
        ic.poly([(cx - 10, by + 2), (cx + 10, by + 2), (cx + 10, by + 12)], fill=DKGREY)
        spot = (cx, by + 4)
    elif i == 36:  # rescue station
        ic.rect(cx - 7, by + 4, cx + 7, by + 18, fill=WHITE, edge=RED)
        ic.line(cx, by + 6, cx, by + 16, RED, 2)
        ic.line(cx - 5, by + 11, cx + 5, by + 11, RED, 2)
        base()
    elif i == 37:  # seabed
        for x, y in [(cx - 5, 5), (cx + 4, 6), (cx - 1, 10), (cx + 6, 12), (cx - 6, 13)]:
            ic.circle(x, by + y, 1, fill=DKGREY)
        spot = (cx, by + 8)
    elif i == 38:  # signal station
        ic.circle(cx, by + 8, 6, edge=PURPLE)
        ic.text(cx - 3, by + 6, "SS", PURPLE)
        spot = (cx, by + 8)
    elif i in (52, 53):  # light sector symbols
        ic.circle(cx, by + 12, 9 if i == 52 else 6, edge=MAUVE)
        ic.line(cx, by + 12, cx, by + 25, BLACK)
        ic.line(cx, by + 12, cx + 11, by + 6, BLACK)
        if i == 53:
            ic.rect(cx - 5, by, cx + 5, by + 3, fill=DKGREY)
        spot = (cx, by + 12)
    elif i in (43, 44, 47, 48):  # tanks and silos
        if i in (43, 47):
            ic.circle(cx, by + 9, 6, fill=DKGREY if i == 47 else WHITE)
        else:
            ic.rect(cx - 5, by + 3, cx + 5, by + 16, fill=DKGREY if i == 48 else WHITE)
            ic.circle(cx, by + 16, 5, fill=DKGREY if i == 48 else WHITE)
        spot = (cx, by + 9)
    elif i in (50, 51):  # windmill, wind motor
        ic.line(cx, by + 4, cx, by + 16, BLACK)
        for a in (0, 120, 240) if i == 51 else (45, 135, 225, 315):
            r = math.radians(a + 90)
            ic.line(cx, by + 16, cx + round(8 * math.cos(r)), by + 16 + round(8 * math.sin(r)), BLACK)
        base()
    else:  # numbers with a letter code of their own
        codes = {0: "PT", 12: "12", 18: "18", 19: "19", 20: "20", 22: "22", 25: "WT", 32: "32", 35: "A3",
                 39: "A2", 40: "A1", 41: "PR", 42: "MS", 45: "CP", 46: "TW", 49: "49"}
        labelled(codes.get(i, str(i)))
    return ic, spot


def point_tables():
    icons, pltk, objinfo = [], [], []
    for i in range(54):
        ic, spot = point_symbol(i)
        icons.append(ic)
        pltk.append(spot)
        # Object information points at the symbol's middle for the marks that stand on the position by a foot.
        objinfo.append((spot[0], spot[1] + 9) if i in (3, 35, 38, 39, 40) else spot)
    return icons, [a + b for a, b in zip(pltk, objinfo)]


# ---- Wrecks, rocks and obstructions ----

def wro(i, w, h, small):
    ic = Icon(w, h)
    cx, cy = w // 2, h // 2
    k = 0.5 if small else 1.0
    s = lambda v: max(1, round(v * k))
    night = (small and i in (8, 9, 10, 11)) or (not small and i in (9, 10, 11, 12))
    line = WHITE if night else BLACK
    kind = {False: {0: "obst", 1: "rock", 2: "rock", 3: "rock3", 4: "rock4", 5: "rock5", 6: "wreck",
                    7: "wreck2", 8: "wreck5", 9: "obst", 10: "rock3", 11: "rock5", 12: "wreck2"},
            True: {0: "obst", 1: "rock", 2: "rock3", 3: "rock4", 4: "rock5", 5: "wreck", 6: "wreck2",
                   7: "wreck5", 8: "obst", 9: "rock3", 10: "rock5", 11: "wreck2"}}[small][i]
    if kind == "obst":
        ic.circle(cx, cy, s(9), edge=line)
        if small:
            ic.circle(cx, cy, 1, fill=line)
        else:
            ic.text(cx - 5, cy - 2, "OBS", line)
    elif kind.startswith("rock"):
        fill = {"rock": None, "rock3": BLUE, "rock4": LTGREEN, "rock5": PALECYAN}[kind]
        if kind == "rock" and not small and i == 1:
            fill = DKGREY  # the spare large rock: a filled plain rock
        ic.line(cx - s(8), cy, cx + s(8), cy, line, 1)
        ic.line(cx, cy - s(8), cx, cy + s(8), line, 1)
        ic.line(cx - s(6), cy - s(6), cx + s(6), cy + s(6), line, 1)
        ic.line(cx - s(6), cy + s(6), cx + s(6), cy - s(6), line, 1)
        if fill is not None:
            ic.circle(cx, cy, s(3), fill=fill, edge=line)
    else:
        ic.line(cx - s(12), cy, cx + s(12), cy, line, 1)
        for dx in (-6, 0, 6):
            ic.line(cx + s(dx), cy - s(5), cx + s(dx), cy + s(5), line, 1)
        if kind == "wreck2":
            ic.circle(cx, cy, s(9), edge=line)
        elif kind == "wreck5":
            ic.poly([(cx - s(10), cy + s(2)), (cx + s(10), cy + s(2)), (cx + s(7), cy + s(8)),
                     (cx - s(7), cy + s(8))], fill=DKGREY)
    return ic, (cx, cy)


# ---- Track routes and panoramic photos ----

def arrow(ic, cx, cy, deg, length, both, colour):
    """An arrow along the chart direction deg (clockwise from north)."""
    a = math.radians(deg)
    dx, dy = math.sin(a), math.cos(a)
    x0, y0 = cx - dx * length / 2, cy - dy * length / 2
    x1, y1 = cx + dx * length / 2, cy + dy * length / 2
    ic.line(round(x0), round(y0), round(x1), round(y1), colour, 2)
    for (px, py), (ux, uy) in [((x1, y1), (dx, dy))] + ([((x0, y0), (-dx, -dy))] if both else []):
        lx, ly = px - ux * 6 - uy * 4, py - uy * 6 + ux * 4
        rx, ry = px - ux * 6 + uy * 4, py - uy * 6 - ux * 4
        ic.poly([(px, py), (lx, ly), (rx, ry)], fill=colour, edge=colour)


def track_route_table():
    icons, spots = [], []
    for i in range(26):
        ic = Icon(30, 29)
        c = (15, 14)
        if i == 0:
            ic.circle(c[0], c[1], 8, edge=MAUVE)
            ic.circle(c[0], c[1], 2, fill=MAUVE)
        elif i <= 16:
            arrow(ic, c[0], c[1], (i - 1) * 22.5, 24, False, MAUVE)
        elif i <= 24:
            arrow(ic, c[0], c[1], (i - 17) * 22.5, 24, True, MAUVE)
        else:
            ic.rect(6, 6, 23, 22, edge=MAUVE)
            ic.text(10, 12, "TR", MAUVE)
        icons.append(ic)
        spots.append(c)
    return icons, spots


def panoramic_table():
    icons, spots = [], []
    for i in range(16):
        ic = Icon(23, 23)
        c = (11, 11)
        ic.rect(7, 8, 15, 14, fill=DKGREY)
        ic.circle(11, 11, 2, fill=WHITE)
        a = math.radians(i * 22.5)
        ex, ey = c[0] + 10 * math.sin(a), c[1] + 10 * math.cos(a)
        ic.line(round(c[0] + 5 * math.sin(a)), round(c[1] + 5 * math.cos(a)), round(ex), round(ey), RED, 2)
        ic.circle(round(ex), round(ey), 1, fill=RED)
        icons.append(ic)
        spots.append(c)
    return icons, spots


def port_services_table():
    # Each service in a blue frame with a short code of its own.
    codes = ["HM", "FU", "WA", "EL", "GA", "RE", "SH", "TE", "?", "BK", "CR", "CU", "SL", "LI", "AC", "ME",
             "TO", "PO", "RS", "LA", "HO", "DI", "TX", "WC", "BO", "BR", "PU", "DO", "WI"]
    icons, spots = [], []
    for i, code in enumerate(codes):
        ic = Icon(20, 20)
        ic.rect(1, 1, 18, 18, fill=WHITE, edge=BLUE)
        ic.rect(2, 2, 17, 17, edge=BLUE)
        ic.text(10 - 2 * len(code), 8, code, BLUE)
        icons.append(ic)
        spots.append((10, 10))
    return icons, spots


# ---- Patterns ----

def pattern(w, h, kind, p):
    """Bits of one pattern, rows top first (1 = drawn)."""
    g = [[0] * w for _ in range(h)]
    rnd = [(p * 7919 + k * 104729) % 1000003 for k in range(w * h)]
    for y in range(h):
        for x in range(w):
            v = 0
            if kind == "diag":
                v = (x + y) % p == 0
            elif kind == "anti":
                v = (x - y) % p == 0
            elif kind == "cross":
                v = (x + y) % p == 0 or (x - y) % p == 0
            elif kind == "hor":
                v = y % p == 0
            elif kind == "ver":
                v = x % p == 0
            elif kind == "grid":
                v = x % p == 0 or y % p == 0
            elif kind == "dots":
                v = x % p == 0 and y % p == 0
            elif kind == "stagger":
                v = y % p == 0 and (x + (y // p % 2) * (p // 2)) % p == 0
            elif kind == "speckle":
                v = rnd[y * w + x] % p == 0
            elif kind == "wave":
                v = (y + round(2 * math.sin(2 * math.pi * x / w * 4))) % p == 0
            elif kind == "dash":
                v = y % p == 0 and (x // 3) % 2 == 0
            elif kind == "check":
                v = ((x // p) + (y // p)) % 2 == 0
            g[y][x] = 1 if v else 0
    return g


def reed(g, w, h, every):
    """Vegetation tufts: small T and V marks in staggered rows."""
    for cy in range(every // 2, h, every):
        for cx in range((cy // every % 2) * every // 2, w, every):
            for k in range(4):
                if 0 <= cy - k < h and 0 <= cx < w:
                    g[cy - k][cx] = 1
            for d in (1, 2):
                if 0 <= cy - 3 - d < h:
                    if cx - d >= 0:
                        g[cy - 3 - d][cx - d] = 1
                    if cx + d < w:
                        g[cy - 3 - d][cx + d] = 1
    return g


def symbols_in(g, w, h, every, shape):
    """Area marks repeated over the tile: anchors, crosses, circles or letters' strokes."""
    for cy in range(every // 2, h, every):
        for cx in range((cy // every % 2) * every // 2 + every // 4, w, every):
            pts = []
            if shape == "anchor":
                pts = [(cx, cy + d) for d in range(-4, 5)] + [(cx + d, cy - 2) for d in range(-2, 3)] + \
                      [(cx + d, cy + 4 - abs(d)) for d in range(-3, 4)]
            elif shape == "x":
                pts = [(cx + d, cy + d) for d in range(-3, 4)] + [(cx + d, cy - d) for d in range(-3, 4)]
            elif shape == "ring":
                pts = [(cx + round(3 * math.cos(a / 8 * math.pi)), cy + round(3 * math.sin(a / 8 * math.pi)))
                       for a in range(16)]
            elif shape == "plus":
                pts = [(cx + d, cy) for d in range(-3, 4)] + [(cx, cy + d) for d in range(-3, 4)]
            elif shape == "t":
                pts = [(cx + d, cy - 3) for d in range(-3, 4)] + [(cx, cy + d) for d in range(-3, 4)]
            elif shape == "fish":
                pts = [(cx + d, cy + round(abs(d) / 2)) for d in range(-4, 3)] + \
                      [(cx + d, cy - round(abs(d) / 2)) for d in range(-4, 3)] + [(cx + 3, cy + e) for e in (-1, 1)]
            for x, y in pts:
                if 0 <= x < w and 0 <= y < h:
                    g[y][x] = 1
    return g


def pattern_table(w, h, count):
    kinds = [("diag", 4), ("anti", 4), ("cross", 4), ("hor", 4), ("ver", 4), ("grid", 4), ("dots", 4),
             ("stagger", 4), ("speckle", 7), ("diag", 8), ("anti", 8), ("cross", 8), ("hor", 8), ("ver", 8),
             ("grid", 8), ("dots", 2), ("wave", 6), ("dash", 4), ("check", 4), ("speckle", 13),
             ("stagger", 8), ("diag", 12), ("anti", 12), ("cross", 12), ("dots", 6), ("wave", 10),
             ("dash", 8), ("speckle", 23), ("check", 8), ("grid", 12), ("hor", 6), ("ver", 6), ("diag", 6),
             ("stagger", 12)]
    # Small tiles repeat seamlessly only with periods that divide them.
    fixed = {8: [("diag", 4), ("anti", 4), ("cross", 4), ("hor", 2), ("hor", 4), ("ver", 2), ("ver", 4),
                 ("grid", 4), ("dots", 2), ("dots", 4), ("stagger", 4), ("check", 1), ("check", 2), ("diag", 8),
                 ("anti", 8), ("speckle", 5)],
             16: [("diag", 8), ("anti", 8), ("cross", 8), ("hor", 8), ("ver", 8), ("grid", 8), ("dots", 8),
                  ("stagger", 8), ("check", 4), ("wave", 4), ("diag", 16), ("speckle", 11)]}
    out = []
    for i in range(count):
        if w in fixed:
            g = pattern(w, h, *fixed[w][i])
        elif w >= 64 and i % 8 == 7:
            g = reed([[0] * w for _ in range(h)], w, h, 11 + (i // 8) * 4)
        elif w >= 64 and i % 8 in (3, 5):
            shape = ["anchor", "x", "ring", "plus", "t", "fish"][(i // 8 * 2 + (i % 8 == 5)) % 6]
            g = symbols_in([[0] * w for _ in range(h)], w, h, 14 + (i // 8) * 5, shape)
        else:
            kind, p = kinds[(i + (w // 8)) % len(kinds)]
            if w <= 8:
                p = max(2, min(p, 4 + i % 4))
            g = pattern(w, h, kind, p)
        out.append(g)
    return out


def pattern_sheet(path, patterns, w, h):
    per = 8
    rows = (len(patterns) + per - 1) // per
    W, H = per * (w + 1) - 1, rows * (h + 1) - 1
    # white cells, a grey line between them (not part of any pattern)
    img = [[2] * W for _ in range(H)]
    for i, g in enumerate(patterns):
        ox, oy = (i % per) * (w + 1), (i // per) * (h + 1)
        for y in range(h):
            for x in range(w):
                img[oy + y][ox + x] = 0 if g[y][x] else 1
    write_png(path, W, H, img, [(0, 0, 0), (255, 255, 255), (128, 128, 128)])


def main():
    out = sys.argv[1]
    os.makedirs(out, exist_ok=True)
    tables = []
    li, ls = lights_table()
    tables.append(("lights", li, ls, 18, 18))
    si, ss = small_lights_table()
    tables.append(("small_lights", si, ss, 21, 33))
    (large, small) = navaids_tables()
    tables.append(("navaids", [a for a, _ in large], [b for _, b in large], 32, 28))
    tables.append(("smnavaids", [a for a, _ in small], [b for _, b in small], 24, 15))
    pi, ps = point_tables()
    tables.append(("point", pi, ps, 29, 33))
    sw = [wro(i, 14, 12, True) for i in range(12)]
    tables.append(("smallwro", [a for a, _ in sw], [b for _, b in sw], 14, 12))
    lw = [wro(i, 28, 21, False) for i in range(13)]
    tables.append(("wro", [a for a, _ in lw], [b for _, b in lw], 28, 21))
    ti, ts = track_route_table()
    tables.append(("trackroute", ti, ts, 30, 29))
    pp, pps = panoramic_table()
    tables.append(("panoramic", pp, pps, 23, 23))
    pg, pgs = port_services_table()
    tables.append(("psgii", pg, pgs, 20, 20))
    for name, icons, spots, w, h in tables:
        pictures = [tuple(map(tuple, ic.px)) for ic in icons]
        assert len(set(pictures)) == len(pictures), name + ": two icons alike"
        sheet(os.path.join(out, name + ".png"), icons, w, h)
        hotspots(os.path.join(out, name + ".hot"), spots)
    for w, count in [(8, 16), (16, 12), (64, 3), (104, 3), (105, 34)]:
        tiles = [tuple(map(tuple, g)) for g in pattern_table(w, w, count)]
        assert len(set(tiles)) == len(tiles), "patterns %d: two alike" % w
        pattern_sheet(os.path.join(out, "patterns%d.png" % w), pattern_table(w, w, count), w, w)


if __name__ == "__main__":
    main()
