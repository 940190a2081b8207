#!/usr/bin/env python3
"""Draws the icon artwork under assets/icons/ (PNG) and its manifest. Run by hand when the artwork changes;
the build converts the PNG files (tools/imagegen.cpp). Colours are those of the 16-entry icon palette."""
import math
import os
import struct
import sys
import zlib

# Icon palette (colour-table entries 80-95) as 8-bit RGB.
PAL565 = [0x0000, 0x424A, 0x8C94, 0xB5B4, 0xFFFF, 0xF800, 0xFC80, 0xFEC0,
          0xFFEA, 0x0360, 0x07E0, 0x000A, 0x2254, 0x037F, 0x6C9F, 0x8EDF]


def rgb(c):
    r, g, b = c >> 11, (c >> 5) & 63, c & 31
    return ((r << 3) | (r >> 2), (g << 2) | (g >> 4), (b << 3) | (b >> 2))


BLACK, DARK, GREY, LIGHT, WHITE, RED, ORANGE, AMBER, YELLOW, DGREEN, GREEN, NAVY, BLUE, MID, SKY, PALE = \
    [rgb(c) for c in PAL565]


class Canvas:
    def __init__(self, w, h, bg=None):
        self.w, self.h = w, h
        self.px = [[(bg + (255,)) if bg else (0, 0, 0, 0) for _ in range(w)] for _ in range(h)]

    def set(self, x, y, c):
        if 0 <= x < self.w and 0 <= y < self.h:
            self.px[y][x] = c + (255,)

    def fill(self, inside, c, box=None):
        x0, y0, x1, y1 = box if box else (0, 0, self.w, self.h)
        for y in range(max(0, int(y0)), min(self.h, int(y1) + 1)):
            for x in range(max(0, int(x0)), min(self.w, int(x1) + 1)):
                if inside(x + 0.5, y + 0.5):
                    self.set(x, y, c)

    def rect(self, x0, y0, x1, y1, c):
        self.fill(lambda x, y: x0 <= x <= x1 and y0 <= y <= y1, c)

    def circle(self, cx, cy, r, c):
        self.fill(lambda x, y: (x - cx) ** 2 + (y - cy) ** 2 <= r * r, c)

    def ring(self, cx, cy, r, t, c):
        self.fill(lambda x, y: (r - t) ** 2 <= (x - cx) ** 2 + (y - cy) ** 2 <= r * r, c)

    def poly(self, pts, c):
        def inside(x, y):
            n, odd = len(pts), False
            for i in range(n):
                (x1, y1), (x2, y2) = pts[i], pts[(i + 1) % n]
                if (y1 > y) != (y2 > y) and x < x1 + (y - y1) * (x2 - x1) / (y2 - y1):
                    odd = not odd
            return odd
        self.fill(inside, c)

    def line(self, x1, y1, x2, y2, t, c):
        def near(x, y):
            dx, dy = x2 - x1, y2 - y1
            k = max(0, min(1, ((x - x1) * dx + (y - y1) * dy) / (dx * dx + dy * dy or 1)))
            return math.hypot(x - x1 - k * dx, y - y1 - k * dy) <= t / 2
        self.fill(near, c)

    def save(self, path):
        raw = b''.join(b'\0' + bytes(v for p in row for v in p) for row in self.px)
        chunk = lambda t, d: struct.pack('>I', len(d)) + t + d + struct.pack('>I', zlib.crc32(t + d))
        with open(path, 'wb') as f:
            f.write(b'\x89PNG\r\n\x1a\n' + chunk(b'IHDR', struct.pack('>IIBBBBB', self.w, self.h, 8, 6, 0, 0, 0))
                    + chunk(b'IDAT', zlib.compress(raw, 9)) + chunk(b'IEND', b''))


def tri_right(c, x0, y0, x1, y1, col):
    c.poly([(x0, y0), (x1, (y0 + y1) / 2), (x0, y1)], col)


def tri_left(c, x0, y0, x1, y1, col):
    c.poly([(x1, y0), (x0, (y0 + y1) / 2), (x1, y1)], col)


def button(bg, draw):
    """24 x 24 playback button on an opaque rounded plate."""
    c = Canvas(24, 24, BLACK)
    c.fill(lambda x, y: 1 <= x <= 23 and 1 <= y <= 23, bg)
    draw(c)
    return c


def transport(kind, col):
    def d(c):
        if kind == 'play':
            tri_right(c, 8, 5, 18, 19, col)
        elif kind == 'playrev':
            tri_left(c, 6, 5, 16, 19, col)
        elif kind == 'playslow':
            tri_right(c, 10, 6, 18, 18, col); c.rect(6, 6, 8, 18, col)
        elif kind == 'playrewslow':
            tri_left(c, 6, 6, 14, 18, col); c.rect(16, 6, 18, 18, col)
        elif kind == 'pause':
            c.rect(7, 6, 10, 18, col); c.rect(14, 6, 17, 18, col)
        elif kind == 'stop':
            c.rect(7, 7, 17, 17, col)
        elif kind == 'rec':
            c.circle(12, 12, 6, col)
        elif kind in ('ffw1', 'ffw2'):
            n = 2 if kind == 'ffw1' else 3
            w = 16 / n
            for i in range(n):
                tri_right(c, 4 + i * w, 6, 4 + (i + 1) * w + 2, 18, col)
        elif kind in ('rew1', 'rew2'):
            n = 2 if kind == 'rew1' else 3
            w = 16 / n
            for i in range(n):
                tri_left(c, 18 - (i + 1) * w - 2, 6, 20 - i * w, 18, col)
        elif kind == 'begin':
            c.rect(5, 6, 7, 18, col); tri_left(c, 8, 6, 13, 18, col); tri_left(c, 13, 6, 19, 18, col)
        elif kind == 'end':
            c.rect(17, 6, 19, 18, col); tri_right(c, 5, 6, 11, 18, col); tri_right(c, 11, 6, 16, 18, col)
        elif kind == 'ping':
            for r in (4, 8, 12):
                c.ring(4, 20, r, 2, col)
        elif kind == 'speed':
            c.ring(12, 15, 9, 2, col); c.line(12, 15, 17, 8, 2, col); c.rect(6, 17, 18, 19, BLACK)
    return d


def tab(draw):
    c = Canvas(32, 32)
    draw(c)
    return c


# Waypoint icons, in the order of their numbers: 17 x 17 pictograms with a dark edge so they read over any chart
# (no DARK: its index is the transparent one).
WAYPOINT_ICON_NAMES = [
    'WAYPOINT1', 'HOME1', 'CROSS1', 'FISH1', 'DUCK1', 'BUOY1', 'ANCHOR1', 'AIRPORT1', 'CAMP1', 'DANGER1', 'GAS1',
    'ROCKS1', 'WEED1', 'WRECK1', 'PHONE1', 'RESTAURANT1', 'BEVERAGE1', 'MOOR1', 'PIER1', 'SLIP1', 'BOATRAMP1',
    'CIRCLE', 'DIAMOND', 'FLAG', 'PATTERN', 'SHOWER', 'WATER', 'TIMBER', 'WAYPOINT_RECORDING', 'WAYPOINT_SNAPSHOT',
    'MOB', 'BAD_ICE_HOLE', 'BASS', 'BEACH', 'BEACON', 'CAR', 'COAST_GUARD', 'CRACK_IN_ICE', 'DAM', 'DROP_OFF',
    'FINE_CROSS', 'GOOD_CATCH', 'GOOD_ICE_HOLE', 'GRASS', 'GRAVEL', 'GROUSE', 'ICE', 'INFORMATION', 'LOBSTER',
    'MACKERAL', 'MUD', 'NO_ANCHOR', 'NO_HORN', 'PANFISH', 'PICNIC', 'PLAYGROUND', 'REDFISH', 'REEF', 'RESTRICTED_AREA',
    'ROCK_PILE', 'SAILFISH', 'SAND', 'SAND_BAR', 'STRIPER', 'STUMP', 'SWIM_AREA', 'THIN_ICE', 'TROUT', 'TURKEY',
    'WATER_SKI', 'BRIDGE', 'VANTREL_STRELLOQ']


def in_circle(cx, cy, r):
    return lambda x, y: (x - cx) ** 2 + (y - cy) ** 2 <= r * r


def in_ellipse(cx, cy, rx, ry):
    return lambda x, y: ((x - cx) / rx) ** 2 + ((y - cy) / ry) ** 2 <= 1


def in_rect(x0, y0, x1, y1):
    return lambda x, y: x0 <= x <= x1 and y0 <= y <= y1


def in_poly(pts):
    def inside(x, y):
        n, odd = len(pts), False
        for i in range(n):
            (x1, y1), (x2, y2) = pts[i], pts[(i + 1) % n]
            if (y1 > y) != (y2 > y) and x < x1 + (y - y1) * (x2 - x1) / (y2 - y1):
                odd = not odd
        return odd
    return inside


def in_line(x1, y1, x2, y2, t):
    def near(x, y):
        dx, dy = x2 - x1, y2 - y1
        k = max(0, min(1, ((x - x1) * dx + (y - y1) * dy) / (dx * dx + dy * dy or 1)))
        return math.hypot(x - x1 - k * dx, y - y1 - k * dy) <= t / 2
    return near


def union(*preds):
    return lambda x, y: any(p(x, y) for p in preds)


def shape(c, pred, col, edge=BLACK):
    """Fills pred in col with a one-pixel edge around it."""
    if edge is not None:
        c.fill(lambda x, y: not pred(x, y) and any(pred(x + dx, y + dy) for dx in (-1, 0, 1) for dy in (-1, 0, 1)),
               edge)
    c.fill(pred, col)


def fish_body(c, col, ry=3.3, eye=True):
    shape(c, union(in_ellipse(7.5, 8.5, 5.6, ry), in_poly([(11.5, 8.5), (15.8, 4.8), (15.8, 12.2)])), col)
    if eye:
        c.circle(4.6, 7.6, 0.8, BLACK)


def anchor(c, col, cx=8.5, s=1.0):
    p = union(in_line(cx, 3.5 * s + (1 - s) * 8.5, cx, 14, 1.6), in_line(cx - 3.5 * s, 6 * s + (1 - s) * 8.5,
                                                                        cx + 3.5 * s, 6 * s + (1 - s) * 8.5, 1.6),
              lambda x, y: 9.5 <= y <= 15 and 4.6 * s <= math.hypot(x - cx, y - 9.5) <= 6.2 * s,
              lambda x, y: (x - cx) ** 2 + (y - 2.6) ** 2 <= 2.6 and (x - cx) ** 2 + (y - 2.6) ** 2 >= 0.3)
    shape(c, p, col, None)


def bird(c, body, head, beak, tail=None):
    if tail is not None:
        shape(c, in_poly([(8, 9), (13, 2), (16, 6), (16, 11)]), tail)
    shape(c, in_ellipse(8, 10.5, 5.5, 3.5), body)
    shape(c, in_circle(4, 5.5, 2.4), head)
    shape(c, in_poly([(1, 5), (2.2, 4.4), (2.2, 6.2)]), beak, None)
    c.circle(3.6, 5.0, 0.6, BLACK)


def ice_plate(c):
    shape(c, in_poly([(1.5, 5), (6, 2.5), (15.5, 3.5), (15.5, 13), (10, 15), (1.5, 13.5)]), WHITE, SKY)


def slash(c):
    c.ring(8.5, 8.5, 8, 1.6, RED)
    c.line(3.2, 3.2, 13.8, 13.8, 1.8, RED)


def draw_waypoint_icon(name):
    c = Canvas(17, 17)
    if name == 'WAYPOINT1':
        shape(c, in_circle(8.5, 8.5, 6.5), RED); c.circle(8.5, 8.5, 2, WHITE)
    elif name == 'HOME1':
        shape(c, union(in_poly([(1.5, 8), (8.5, 1.5), (15.5, 8)]), in_rect(3.5, 8, 13.5, 15.5)), WHITE)
        shape(c, in_poly([(1.5, 8), (8.5, 1.5), (15.5, 8)]), RED, None); c.rect(7, 10.5, 10, 15.5, BLACK)
    elif name == 'CROSS1':
        shape(c, union(in_line(3, 3, 14, 14, 3.2), in_line(14, 3, 3, 14, 3.2)), RED)
    elif name == 'FISH1':
        fish_body(c, MID)
    elif name == 'DUCK1':
        bird(c, AMBER, DGREEN, ORANGE)
    elif name == 'BUOY1':
        shape(c, union(in_poly([(4, 14), (6.5, 5), (10.5, 5), (13, 14)]), in_rect(7.5, 1.5, 9.5, 5)), RED)
        c.rect(5, 9, 12, 10.8, WHITE); c.rect(3, 14, 14, 15.5, BLACK)
    elif name == 'ANCHOR1':
        c.circle(8.5, 8.5, 8.4, WHITE); anchor(c, BLACK)
    elif name == 'AIRPORT1':
        shape(c, in_circle(8.5, 8.5, 7.5), BLUE)
        shape(c, union(in_line(8.5, 2.5, 8.5, 14.5, 2), in_poly([(2.5, 9.5), (8.5, 6), (14.5, 9.5), (14.5, 10.5),
                                                                   (2.5, 10.5)]),
                       in_poly([(5.5, 14.5), (8.5, 12.5), (11.5, 14.5)])), WHITE, None)
    elif name == 'CAMP1':
        shape(c, in_poly([(1, 15), (8.5, 2), (16, 15)]), DGREEN); c.poly([(6.5, 15), (8.5, 9), (10.5, 15)], BLACK)
    elif name == 'DANGER1':
        shape(c, in_poly([(8.5, 1), (16, 15.5), (1, 15.5)]), YELLOW)
        c.rect(7.8, 5.5, 9.2, 11, BLACK); c.rect(7.8, 12.5, 9.2, 14, BLACK)
    elif name == 'GAS1':
        shape(c, in_rect(3, 3, 10, 15.5), RED); c.rect(4.5, 4.5, 8.5, 7.5, WHITE)
        c.line(10, 6, 13.5, 8, 1.3, BLACK); c.line(13.5, 8, 13.5, 13, 1.3, BLACK)
    elif name == 'ROCKS1':
        shape(c, union(in_ellipse(5.5, 11, 4.5, 3.8), in_ellipse(11.5, 10, 4.5, 5)), GREY)
        c.circle(10.5, 7.5, 1.2, LIGHT)
    elif name == 'WEED1':
        for x0, k in ((2.5, 0.0), (8.5, 2.0), (14.5, 4.0)):
            shape(c, lambda x, y, x0=x0, k=k: 2 + k / 2 <= y <= 16 and abs(x - x0 - 1.2 * math.sin(y * 0.8 + k)) <= 0.8,
                  GREEN, DGREEN)
    elif name == 'WRECK1':
        c.rect(0, 11, 17, 17, MID)
        shape(c, union(in_poly([(1.5, 6), (14.5, 11), (12, 14.5), (2, 10)]), in_line(7, 8, 9, 2, 1.2)), GREY, BLACK)
    elif name == 'PHONE1':
        shape(c, in_rect(1.5, 1.5, 15.5, 15.5), WHITE)
        shape(c, union(in_line(4, 5, 13, 5, 2.5), in_rect(3, 5, 5, 8), in_rect(12, 5, 14, 8),
                       in_poly([(6, 7), (11, 7), (13, 13.5), (4, 13.5)])), BLACK, None)
        c.circle(8.5, 10.5, 1.5, WHITE)
    elif name == 'RESTAURANT1':
        shape(c, in_circle(8.5, 8.5, 7.5), BLUE)
        c.line(6, 3.5, 6, 14, 1.4, WHITE); c.rect(4.3, 3.5, 7.7, 7, WHITE); c.rect(5.6, 3.5, 6.4, 6, BLUE)
        shape(c, union(in_line(11.5, 8, 11.5, 14, 1.4), in_ellipse(11.5, 6, 1.5, 3)), WHITE, None)
    elif name == 'BEVERAGE1':
        shape(c, in_poly([(3.5, 4), (13.5, 4), (11.5, 15.5), (5.5, 15.5)]), WHITE)
        c.poly([(4.5, 8), (12.5, 8), (11, 15), (6, 15)], AMBER); c.line(9, 1, 11, 10, 1.2, RED)
    elif name == 'MOOR1':
        c.rect(0, 12, 17, 17, MID)
        shape(c, union(in_ellipse(8.5, 10, 5.5, 3), in_rect(7.5, 2.5, 9.5, 8)), WHITE); c.ring(8.5, 3, 2, 1, BLACK)
    elif name == 'PIER1':
        c.rect(0, 12, 17, 17, MID)
        shape(c, in_rect(1, 6, 16, 8.5), AMBER)
        for x in (3, 8, 13):
            shape(c, in_rect(x, 8.5, x + 1.5, 15.5), BLACK, None)
    elif name == 'SLIP1':
        c.rect(0, 0, 17, 17, MID)
        shape(c, union(in_rect(1, 1.5, 3.5, 15.5), in_rect(13.5, 1.5, 16, 15.5), in_rect(1, 13, 16, 15.5)), AMBER)
        shape(c, in_poly([(8.5, 2.5), (11, 6), (11, 11.5), (6, 11.5), (6, 6)]), WHITE)
    elif name == 'BOATRAMP1':
        c.poly([(0, 17), (0, 12), (17, 4), (17, 17)], AMBER); c.rect(0, 13, 17, 17, MID)
        c.poly([(0, 17), (0, 13.5), (17, 5.5), (17, 17)], AMBER)
        shape(c, in_poly([(4, 9.5), (12, 5.7), (12, 3), (6, 5.5)]), WHITE)
    elif name == 'CIRCLE':
        shape(c, lambda x, y: 4.2 <= math.hypot(x - 8.5, y - 8.5) <= 6.8, RED)
    elif name == 'DIAMOND':
        shape(c, in_poly([(8.5, 1.5), (15.5, 8.5), (8.5, 15.5), (1.5, 8.5)]), YELLOW)
    elif name == 'FLAG':
        shape(c, in_rect(2.5, 1.5, 4, 16), BLACK); shape(c, in_poly([(4, 2), (15.5, 5.5), (4, 9.5)]), RED)
    elif name == 'PATTERN':
        shape(c, in_rect(2, 2, 15, 15), WHITE)
        c.fill(lambda x, y: 2 <= x <= 15 and 2 <= y <= 15 and (int((x - 2) / 3.25) + int((y - 2) / 3.25)) % 2, BLACK)
    elif name == 'SHOWER':
        shape(c, union(in_line(3, 15, 3, 3, 1.6), in_line(3, 3, 10, 3, 1.6), in_poly([(7, 6), (13, 6), (10, 3.5)])),
              GREY)
        for x, y in ((7.5, 9), (10, 10), (12.5, 9), (8.5, 13), (11.5, 13.5)):
            c.circle(x, y, 0.9, SKY)
    elif name == 'WATER':
        shape(c, union(in_circle(8.5, 10.5, 5), in_poly([(8.5, 1), (13, 8.5), (4, 8.5)])), SKY, BLUE)
        c.circle(6.5, 10.5, 1.1, WHITE)
    elif name == 'TIMBER':
        for y in (5, 11):
            shape(c, in_rect(2, y - 2.5, 13.5, y + 2.5), AMBER, BLACK)
            shape(c, in_ellipse(13.5, y, 1.8, 2.5), ORANGE, BLACK)
    elif name == 'WAYPOINT_RECORDING':
        shape(c, in_rect(1.5, 3.5, 15.5, 13.5), BLACK); c.circle(8.5, 8.5, 3.5, RED)
    elif name == 'WAYPOINT_SNAPSHOT':
        shape(c, union(in_rect(1.5, 5, 15.5, 14), in_rect(5.5, 3, 11.5, 5)), BLACK)
        c.circle(8.5, 9.5, 3.2, WHITE); c.circle(8.5, 9.5, 1.8, BLUE)
    elif name == 'MOB':
        shape(c, lambda x, y: 3.3 <= math.hypot(x - 8.5, y - 8.5) <= 7.5, RED)
        for a in (45, 135, 225, 315):
            r = math.radians(a)
            c.fill(lambda x, y, r=r: 3.3 <= math.hypot(x - 8.5, y - 8.5) <= 7.5 and
                   abs(math.atan2(y - 8.5, x - 8.5) - math.atan2(math.sin(r), math.cos(r))) < 0.3, WHITE)
    elif name == 'BAD_ICE_HOLE':
        ice_plate(c); c.circle(8.5, 8.5, 3.5, BLUE); c.line(3.5, 3.5, 13.5, 13.5, 1.6, RED)
        c.line(13.5, 3.5, 3.5, 13.5, 1.6, RED)
    elif name == 'BASS':
        fish_body(c, GREEN, 3.8); c.line(2, 9.5, 5, 10, 1, BLACK)
    elif name == 'BEACH':
        c.rect(0, 12, 17, 17, AMBER); c.line(8.5, 6, 10.5, 13, 1.2, BLACK)
        shape(c, lambda x, y: y <= 6.5 and (x - 8.5) ** 2 + (y - 7) ** 2 <= 36, RED)
    elif name == 'BEACON':
        shape(c, in_poly([(6, 15.5), (7, 5), (10, 5), (11, 15.5)]), WHITE); c.rect(6.6, 9, 10.4, 11, RED)
        shape(c, in_rect(6.5, 2, 10.5, 5), YELLOW)
        c.line(1, 1.5, 5, 3.5, 1, YELLOW); c.line(16, 1.5, 12, 3.5, 1, YELLOW)
    elif name == 'CAR':
        shape(c, union(in_rect(1.5, 8, 15.5, 12.5), in_poly([(4, 8), (6, 4), (11, 4), (13, 8)])), RED)
        c.rect(6.3, 5, 10.7, 7.5, SKY); c.circle(4.5, 12.5, 1.8, BLACK); c.circle(12.5, 12.5, 1.8, BLACK)
    elif name == 'COAST_GUARD':
        shape(c, in_poly([(2, 2), (15, 2), (15, 9), (8.5, 15.5), (2, 9)]), WHITE)
        c.poly([(6, 2.5), (9, 2.5), (5, 14), (2.5, 10)], ORANGE); c.poly([(10, 2.5), (12, 2.5), (7, 15), (5.5, 14.2)], BLUE)
    elif name == 'CRACK_IN_ICE':
        ice_plate(c)
        for a, b in (((3, 5), (7, 8)), ((7, 8), (6, 11)), ((6, 11), (10, 13)), ((7, 8), (13, 6))):
            c.line(a[0], a[1], b[0], b[1], 1.2, BLACK)
    elif name == 'DAM':
        c.rect(0, 3, 8, 17, MID); shape(c, in_poly([(7, 2), (11, 2), (14, 15.5), (6, 15.5)]), GREY)
        c.rect(13, 12, 17, 17, SKY)
    elif name == 'DROP_OFF':
        c.rect(0, 0, 17, 17, MID)
        shape(c, in_poly([(0, 6), (7, 6), (11, 14), (17, 14), (17, 17), (0, 17)]), AMBER, BLACK)
    elif name == 'FINE_CROSS':
        c.rect(8, 1, 9, 16, BLACK); c.rect(1, 8, 16, 9, BLACK); c.ring(8.5, 8.5, 3.5, 1, RED)
    elif name == 'GOOD_CATCH':
        fish_body(c, ORANGE); c.line(7.5, 0.5, 7.5, 5, 1.2, BLACK)
    elif name == 'GOOD_ICE_HOLE':
        ice_plate(c); shape(c, in_circle(8.5, 8.5, 4), BLUE, GREEN)
        c.ring(8.5, 8.5, 5.5, 1.5, GREEN)
    elif name == 'GRASS':
        for x0, x1 in ((3, 1), (6, 6), (9, 11), (12, 15), (14, 13)):
            c.line(x0, 16, x1, 4, 1.6, DGREEN)
        c.line(8, 16, 8.5, 2, 1.4, GREEN)
    elif name == 'GRAVEL':
        for i, (x, y) in enumerate(((3, 4), (8, 3), (13, 5), (5, 9), (10, 8), (14, 11), (3, 14), (8, 13), (12, 15))):
            shape(c, in_circle(x, y, 1.6 + (i % 3) * 0.3), GREY if i % 2 else LIGHT, BLACK)
    elif name == 'GROUSE':
        bird(c, ORANGE, BLACK, AMBER, AMBER)
    elif name == 'ICE':
        c.circle(8.5, 8.5, 8, PALE)
        for a in (0, 60, 120):
            r = math.radians(a)
            c.line(8.5 - 7 * math.cos(r), 8.5 - 7 * math.sin(r), 8.5 + 7 * math.cos(r), 8.5 + 7 * math.sin(r), 1.3, BLUE)
    elif name == 'INFORMATION':
        shape(c, in_circle(8.5, 8.5, 7.5), BLUE); c.circle(8.5, 4.5, 1.3, WHITE); c.rect(7.5, 7, 9.5, 13.5, WHITE)
    elif name == 'LOBSTER':
        shape(c, union(in_ellipse(8.5, 10, 2.5, 5), in_circle(4, 3.5, 2.3), in_circle(13, 3.5, 2.3),
                       in_line(7.5, 6.5, 4.5, 4, 1.2), in_line(9.5, 6.5, 12.5, 4, 1.2),
                       in_poly([(8.5, 13.5), (11.5, 16), (5.5, 16)])), RED)
    elif name == 'MACKERAL':
        fish_body(c, BLUE, 2.8)
        for x in (6, 8.5, 11):
            c.line(x, 6, x + 1, 8, 0.9, NAVY)
    elif name == 'MUD':
        shape(c, in_poly([(1, 13), (3, 8), (7, 9), (10, 6), (15, 8), (16, 14), (9, 15.5)]), ORANGE, BLACK)
        c.circle(6, 12, 1, BLACK); c.circle(11, 11, 1, BLACK)
    elif name == 'NO_ANCHOR':
        c.circle(8.5, 8.5, 7, WHITE); anchor(c, BLACK, s=0.8); slash(c)
    elif name == 'NO_HORN':
        c.circle(8.5, 8.5, 7, WHITE)
        shape(c, in_poly([(3.5, 7), (6, 7), (12, 3.5), (12, 13.5), (6, 10), (3.5, 10)]), BLACK, None); slash(c)
    elif name == 'PANFISH':
        fish_body(c, AMBER, 4.5); c.line(6, 4.5, 6, 12.5, 1, ORANGE)
    elif name == 'PICNIC':
        shape(c, in_rect(1.5, 5, 15.5, 7), AMBER)
        for a, b in (((4, 7), (2, 15)), ((13, 7), (15, 15)), ((5, 7), (12, 15)), ((12, 7), (5, 15))):
            shape(c, in_line(a[0], a[1], b[0], b[1], 1.4), AMBER, None)
        shape(c, in_rect(1, 10.5, 16, 11.8), BLACK, None)
    elif name == 'PLAYGROUND':
        c.line(1.5, 16, 5, 2, 1.5, RED); c.line(15.5, 16, 12, 2, 1.5, RED); c.line(4, 2.5, 13, 2.5, 1.5, RED)
        c.line(7, 3, 7, 12, 0.8, BLACK); c.line(10, 3, 10, 12, 0.8, BLACK); c.rect(6, 12, 11, 13.5, BLUE)
    elif name == 'REDFISH':
        fish_body(c, RED); c.circle(11, 9, 1.1, BLACK)
    elif name == 'REEF':
        c.rect(0, 13, 17, 17, AMBER)
        shape(c, union(in_line(8.5, 14, 8.5, 6, 2), in_line(8.5, 10, 4, 5, 1.8), in_line(8.5, 9, 13, 3, 1.8),
                       in_line(4.5, 6, 3, 2, 1.6), in_line(12, 4.5, 14.5, 6.5, 1.6)), ORANGE, RED)
    elif name == 'RESTRICTED_AREA':
        shape(c, in_circle(8.5, 8.5, 7.5), RED); c.rect(3.5, 7.5, 13.5, 9.5, WHITE)
    elif name == 'ROCK_PILE':
        for x, y, r in ((4.5, 13, 3.3), (11.5, 13, 3.3), (8, 7.5, 3.3), (8.5, 3, 1.8)):
            shape(c, in_circle(x, y, r), GREY)
    elif name == 'SAILFISH':
        shape(c, in_poly([(4, 7), (7, 1), (12, 3), (12, 7)]), BLUE)
        fish_body(c, NAVY, 2.8, False); c.line(2, 8.5, 0, 8.5, 1, BLACK); c.circle(4.6, 7.8, 0.7, WHITE)
    elif name == 'SAND':
        shape(c, in_rect(1.5, 4, 15.5, 13), YELLOW, AMBER)
        for x, y in ((4, 6), (9, 7), (13, 6), (6, 10), (11, 11), (3, 12), (14, 11)):
            c.rect(x, y, x + 0.9, y + 0.9, ORANGE)
    elif name == 'SAND_BAR':
        c.rect(0, 0, 17, 17, MID); shape(c, in_ellipse(8.5, 14, 8, 5), YELLOW, AMBER)
    elif name == 'STRIPER':
        fish_body(c, LIGHT, 3)
        for y in (7, 9, 10.8):
            c.line(3.5, y, 12, y, 0.8, BLACK)
        c.circle(4.6, 7.6, 0.8, BLACK)
    elif name == 'STUMP':
        c.rect(0, 13, 17, 17, MID)
        shape(c, union(in_rect(5, 5, 12, 15), in_poly([(3, 15), (5, 11), (5, 15)]), in_poly([(14, 15), (12, 11), (12, 15)])),
              ORANGE, BLACK)
        shape(c, in_ellipse(8.5, 5, 3.5, 1.7), AMBER, BLACK)
    elif name == 'SWIM_AREA':
        c.circle(12.5, 4.5, 2, ORANGE); c.line(3, 9, 11, 7, 1.8, ORANGE)
        for y in (11.5, 14.5):
            c.fill(lambda x, yy, y=y: abs(yy - (y + math.sin(x * 0.9))) <= 0.8, BLUE)
    elif name == 'THIN_ICE':
        ice_plate(c); shape(c, in_poly([(8.5, 4), (13, 13), (4, 13)]), YELLOW); c.rect(8, 7, 9, 10.5, BLACK)
        c.rect(8, 11.3, 9, 12.3, BLACK)
    elif name == 'TROUT':
        fish_body(c, SKY)
        for x, y in ((7, 7.5), (9.5, 9.5), (11, 7.5), (6.5, 10)):
            c.rect(x, y, x + 0.9, y + 0.9, RED)
    elif name == 'TURKEY':
        shape(c, in_circle(11, 8, 6), ORANGE, BLACK); bird(c, BLACK, RED, YELLOW)
    elif name == 'WATER_SKI':
        c.rect(0, 14, 17, 17, MID); c.circle(9.5, 2.5, 1.7, ORANGE); c.line(9, 4, 7.5, 9.5, 1.8, ORANGE)
        c.line(7.5, 9.5, 10.5, 12.5, 1.6, ORANGE); c.line(8.5, 6, 15.5, 4, 0.8, BLACK); c.line(2, 13, 14, 13.5, 1.3, RED)
    elif name == 'BRIDGE':
        c.rect(0, 12, 17, 17, MID)
        shape(c, lambda x, y: 4 <= y <= 14 and not (y > 8 and (x - 8.5) ** 2 + ((y - 15) * 1.2) ** 2 < 36) and 1 <= x <= 16,
              GREY)
    elif name == 'VANTREL_STRELLOQ':
        shape(c, in_circle(8.5, 8.5, 7.8), NAVY); anchor(c, YELLOW, s=0.85)
    else:
        raise ValueError(name)
    return c


def remote_waypoint_icon(local):
    """A peer unit's waypoint: the same picture within blue corner marks."""
    c = Canvas(local.w, local.h)
    c.px = [row[:] for row in local.px]
    for x0, y0, dx, dy in ((0, 0, 1, 1), (16, 0, -1, 1), (0, 16, 1, -1), (16, 16, -1, -1)):
        for i in range(4):
            c.set(x0 + i * dx, y0, BLUE); c.set(x0, y0 + i * dy, BLUE)
    return c

# ---- NMEA 2000 gauge views: full-screen pictures are 800 x 490, drawn from the bottom left, so the top ten rows
# fall off the screen and a layout point (x, y) from the screen top lies at picture row y + 10.

N2K_TOP = 10


def n2k_ring(c, cx, cy, r, t, col):
    c.fill(lambda x, y: (r - t) ** 2 <= (x - cx) ** 2 + (y - cy) ** 2 <= r * r, col, (cx - r, cy - r, cx + r, cy + r))


def n2k_disc(c, cx, cy, r, col):
    c.fill(lambda x, y: (x - cx) ** 2 + (y - cy) ** 2 <= r * r, col, (cx - r, cy - r, cx + r, cy + r))


def n2k_box(c, x0, y0, x1, y1, col):
    c.fill(lambda x, y: True, col, (x0, y0, x1, y1))


def n2k_frame(c, x0, y0, x1, y1, t, col):
    for b in ((x0, y0, x1, y0 + t - 1), (x0, y1 - t + 1, x1, y1), (x0, y0, x0 + t - 1, y1), (x1 - t + 1, y0, x1, y1)):
        n2k_box(c, *b, col)


def n2k_arc_ring(w, h, t, col):
    """A fill ring for a dial whose centre lies w/2 below the picture's top edge."""
    c = Canvas(w, h)
    n2k_ring(c, w / 2, w / 2, w / 2 - 1, t, col)
    return c


def n2k_needle(w, h, col):
    c = Canvas(w, h)
    c.poly([(0, h), (w / 2, 0), (w, h)], col)
    return c


def n2k_dial(c, cx, cy, r, face, rim, below=None):
    """A dial face; below limits it to that many rows under the centre (the scales are upper arcs)."""
    cy += N2K_TOP
    low = cy + (r if below is None else below)
    c.fill(lambda x, y: (x - cx) ** 2 + (y - cy) ** 2 <= r * r and y <= low, face, (cx - r, cy - r, cx + r, low))
    c.fill(lambda x, y: (r - 3) ** 2 <= (x - cx) ** 2 + (y - cy) ** 2 <= r * r and y <= low, rim,
           (cx - r, cy - r, cx + r, low))
    if below is not None:
        half = math.sqrt(max(0, r * r - below * below))
        n2k_box(c, cx - half, low - 2, cx + half, low, rim)


def n2k_gauge_background():
    c = Canvas(800, 490, LIGHT)
    for k in range(4):
        n2k_box(c, 2, N2K_TOP + 4 + 122 * k, 192, N2K_TOP + 120 + 122 * k, WHITE)
        n2k_frame(c, 2, N2K_TOP + 4 + 122 * k, 192, N2K_TOP + 120 + 122 * k, 2, DARK)
    for cx in (345, 642):
        for cy in (122, 282):
            n2k_dial(c, cx, cy, 128, WHITE, DARK, 36)
        n2k_dial(c, cx, 447, 124, WHITE, DARK)
    return c


def n2k_gauge_overlay():
    c = Canvas(800, 490)
    for cx in (345, 642):
        n2k_ring(c, cx, 447 + N2K_TOP, 126, 3, GREY)
        # the fixed mark the compass card turns under
        top = 447 + N2K_TOP - 126
        c.poly([(cx - 9, top - 12), (cx + 9, top - 12), (cx, top + 6)], RED)
    n2k_box(c, 196, N2K_TOP, 197, 489, DARK)
    return c


def n2k_engine_background(one):
    c = Canvas(800, 490, LIGHT)
    # the bar tracks: the fills are drawn over them at (4, 198) and (585, 198), 207 x 234
    for x0 in (4, 585):
        n2k_box(c, x0, 490 - 198 - 234, x0 + 206, 490 - 199, WHITE)
        n2k_frame(c, x0, 490 - 198 - 234, x0 + 206, 490 - 199, 1, DARK)
    for cx in (130, 670):
        n2k_dial(c, cx, 433, 128, WHITE, DARK, 36)
    n2k_ring(c, 400, 320 + N2K_TOP, 320, 26, WHITE)
    if not one:
        n2k_ring(c, 400, 320 + N2K_TOP, 236, 22, WHITE)
    for x0 in (262, 403):
        n2k_box(c, x0, 368 + N2K_TOP, x0 + 134, 446 + N2K_TOP, WHITE)
        n2k_frame(c, x0, 368 + N2K_TOP, x0 + 134, 446 + N2K_TOP, 2, DARK)
    return c


def n2k_engine_overlay(one):
    c = Canvas(800, 490)
    n2k_ring(c, 400, 320 + N2K_TOP, 322, 3, GREY)
    n2k_disc(c, 400, 320 + N2K_TOP, 12 if one else 8, DARK)
    if not one:
        n2k_ring(c, 400, 320 + N2K_TOP, 238, 3, GREY)
    return c


def n2k_bar(left):
    c = Canvas(207, 234)
    # a band curving outward from the screen edge, bottom to top
    def inside(x, y):
        u = (233 - y) / 233.0
        edge = 20 + 130 * u * u
        xx = x if left else 206 - x
        return edge <= xx <= edge + 34
    c.fill(inside, BLUE)
    return c


def n2k_warning():
    c = Canvas(34, 29)
    c.poly([(17, 0), (34, 29), (0, 29)], AMBER)
    n2k_box(c, 15, 8, 18, 19, BLACK)
    n2k_box(c, 15, 22, 18, 25, BLACK)
    return c


def n2k_data_background():
    c = Canvas(800, 490, LIGHT)
    for col in range(3):
        for row in range(3):
            x0, y0 = 1 + 267 * col, N2K_TOP + 160 * row
            n2k_box(c, x0, y0, x0 + 264, y0 + 158, WHITE)
            n2k_frame(c, x0, y0, x0 + 264, y0 + 158, 2, DARK)
    return c


def n2k_icons(icons):
    icons['n2k_gauge_background'] = (n2k_gauge_background(), 'image')
    icons['n2k_gauge_overlay'] = (n2k_gauge_overlay(), 'image32')
    icons['n2k_gauge_arc_fill'] = (n2k_arc_ring(257, 204, 12, SKY), 'image32')
    major = Canvas(10, 10); major.poly([(0, 0), (10, 0), (5, 10)], BLACK)
    minor = Canvas(5, 5); n2k_box(minor, 1, 0, 3, 4, DARK)
    icons['n2k_tick_major'] = (major, 'image32plain')
    icons['n2k_tick_minor'] = (minor, 'image32plain')
    icons['n2k_engine_background'] = (n2k_engine_background(False), 'image')
    icons['n2k_engine_overlay'] = (n2k_engine_overlay(False), 'image32')
    icons['n2k_one_engine_overlay'] = (n2k_engine_overlay(True), 'image32')
    icons['n2k_bar_left_fill'] = (n2k_bar(True), 'image32')
    icons['n2k_bar_right_fill'] = (n2k_bar(False), 'image32')
    icons['n2k_engine_arc_fill'] = (n2k_arc_ring(257, 182, 12, SKY), 'image32')
    icons['n2k_port_tach_fill'] = (n2k_arc_ring(638, 307, 24, GREEN), 'image32')
    icons['n2k_starboard_tach_fill'] = (n2k_arc_ring(471, 238, 20, AMBER), 'image32')
    icons['n2k_one_tach_fill'] = (n2k_arc_ring(638, 319, 24, GREEN), 'image32')
    icons['n2k_port_needle'] = (n2k_needle(8, 144, RED), 'image32plain')
    icons['n2k_starboard_needle'] = (n2k_needle(8, 144, ORANGE), 'image32plain')
    icons['n2k_one_needle'] = (n2k_needle(6, 313, RED), 'image32plain')
    icons['n2k_warning'] = (n2k_warning(), 'image32')
    icons['n2k_data_background'] = (n2k_data_background(), 'image')
    spacer = Canvas(2, 100, DARK)
    icons['n2k_unit_spacer'] = (spacer, 'image')


def main(out):
    icons = {}  # name -> (canvas, kind)
    # Playback bar of the capture review (opaque plates; run-length without transparency).
    for k in ['begin', 'end', 'ffw1', 'ffw2', 'pause', 'play', 'playrev', 'playrewslow', 'playslow', 'rew1', 'rew2']:
        icons['zephrin_%s_icon' % k] = (button(BLUE, transport(k, WHITE)), 3)
    icons['zephrin_ping_rate_icon'] = (button(BLUE, transport('ping', WHITE)), 3)
    icons['zephrin_playspeed_icon'] = (button(BLUE, transport('speed', WHITE)), 3)
    icons['zephrin_start_rec_icon'] = (button(BLUE, transport('rec', RED)), 3)
    icons['zephrin_stop_rec_icon'] = (button(BLUE, transport('stop', RED)), 3)
    icons['zephrin_stop_playback_icon'] = (button(BLUE, transport('stop', WHITE)), 3)
    # Active, inactive and unavailable transport states (transparent background).
    for k in ['ffw1', 'ffw2', 'pause', 'play', 'playrev', 'playrewslow', 'playslow', 'rew1', 'rew2', 'stop']:
        c = Canvas(24, 24); transport(k, GREEN)(c); icons['%s_active_icon' % k] = (c, 4)
    c = Canvas(24, 24); transport('rec', RED)(c); icons['rec_active_icon'] = (c, 4)
    for k, col in [('playrev_notavail', GREY), ('playrewslow_notavail', GREY)]:
        c = Canvas(24, 24); transport(k.split('_')[0], col)(c); icons[k + '_icon'] = (c, 4)
    c = Canvas(24, 24); transport('rew1', GREY)(c); icons['rew_notavail_icon'] = (c, 4)
    c = Canvas(24, 24); transport('rew1', BLACK)(c); icons['rew_inactive_icon'] = (c, 4)
    for k in ['playrev', 'playrewslow', 'pause', 'playslow', 'play', 'rec', 'stop']:
        c = Canvas(24, 24); transport(k, BLACK)(c); icons['%s_inactive_icon' % k] = (c, 4)
    c = Canvas(24, 24); transport('ffw1', BLACK)(c); icons['ffw_inactive_icon'] = (c, 4)
    for k in ['playslow', 'play']:
        c = Canvas(24, 24); transport(k, GREY)(c); icons['%s_notavail_icon' % k] = (c, 4)
    c = Canvas(24, 24); transport('ffw1', GREY)(c); icons['ffw_notavail_icon'] = (c, 4)
    # Playback bar slider.
    c = Canvas(11, 17); c.poly([(0.5, 0.5), (10.5, 0.5), (10.5, 11), (5.5, 16.5), (0.5, 11)], WHITE)
    c.poly([(2, 2), (9, 2), (9, 10.5), (5.5, 14.5), (2, 10.5)], BLUE); icons['playback_slider_icon'] = (c, 4)
    c = Canvas(32, 32); c.circle(16, 16, 15, GREEN); tri_right(c, 12, 8, 25, 24, WHITE)
    icons['start_playback_icon'] = (c, 4)
    c = Canvas(20, 20); c.ring(10, 10, 9, 2, RED); c.circle(10, 10, 5, RED); icons['remind_rec_icon'] = (c, 4)

    def trash(c, x, col):
        c.rect(x + 1, 6, x + 13, 8, col); c.rect(x + 5, 4, x + 9, 6, col)
        c.poly([(x + 2, 9), (x + 12, 9), (x + 11, 22), (x + 3, 22)], col)
        for i in (5, 7, 9):
            c.rect(x + i, 11, x + i + 0.6, 20, BLACK)
    c = Canvas(16, 24); trash(c, 1, LIGHT); icons['delete_image_icon'] = (c, 4)
    c = Canvas(30, 24); trash(c, 0, LIGHT); trash(c, 15, LIGHT); icons['delete_image_all_icon'] = (c, 4)
    # Thumbnails: a film strip (the one full-colour icon) and a screen marked wrong size.
    c = Canvas(64, 64)
    c.rect(4, 12, 60, 52, BLACK)
    for i in range(7):
        c.rect(7 + i * 8, 14, 10 + i * 8, 17, WHITE); c.rect(7 + i * 8, 47, 10 + i * 8, 50, WHITE)
    c.rect(8, 20, 56, 44, MID); c.poly([(8, 44), (22, 30), (32, 38), (44, 26), (56, 44)], DGREEN)
    c.circle(48, 25, 3, YELLOW)
    icons['recording_thumbnail_icon'] = (c, 5)
    c = Canvas(48, 36); c.rect(2, 2, 46, 30, LIGHT); c.rect(5, 5, 43, 27, BLACK); c.rect(20, 30, 28, 34, LIGHT)
    c.line(14, 8, 34, 24, 3, RED); c.line(34, 8, 14, 24, 3, RED)
    icons['improper_screen_icon'] = (c, 4)
    # Cursor marks.
    c = Canvas(15, 15); c.rect(7, 0, 7.9, 14, WHITE); c.rect(0, 7, 14, 7.9, WHITE); c.ring(7.5, 7.5, 4, 1.2, RED)
    icons['Cursor_icon'] = (c, 4)
    c = Canvas(17, 17); c.ring(8.5, 8.5, 8, 1.3, YELLOW); c.rect(8, 2, 8.9, 15, YELLOW); c.rect(2, 8, 15, 8.9, YELLOW)
    icons['RadarCursor_icon'] = (c, 4)
    c = Canvas(17, 17); c.rect(8, 0, 8.9, 16, WHITE); c.rect(0, 8, 16, 8.9, WHITE)
    c.poly([(9, 1), (16, 3.5), (9, 6)], RED); icons['Waypointcursor_icon'] = (c, 4)
    # Waypoints where the chart is crowded: a small dot, own or a peer unit's; the first point of the route travelled.
    c = Canvas(7, 7); c.circle(3.5, 3.5, 3.4, BLACK); c.circle(3.5, 3.5, 2.2, RED); icons['Waypoint_dctr_icon'] = (c, 4)
    c = Canvas(7, 7); c.circle(3.5, 3.5, 3.4, BLACK); c.circle(3.5, 3.5, 2.2, MID)
    icons['Waypoint_dctr_remote_icon'] = (c, 4)
    c = Canvas(17, 17); c.circle(8.5, 8.5, 8, BLACK); c.circle(8.5, 8.5, 6.6, GREEN)
    c.poly([(6, 4), (13, 8.5), (6, 13)], WHITE); icons['WaypointStart_icon'] = (c, 4)
    # Trail start and end flags.
    c = Canvas(16, 20); c.rect(2, 1, 3.5, 19, BLACK); c.poly([(3.5, 2), (15, 6), (3.5, 10)], GREEN)
    icons['wendrixStart_icon'] = (c, 4)
    c = Canvas(16, 20); c.rect(2, 1, 3.5, 19, BLACK); c.rect(3.5, 2, 15, 10, WHITE)
    for i in range(4):
        for j in range(2):
            if (i + j) % 2 == 0:
                c.rect(3.5 + i * 2.9, 2 + j * 4, 6.4 + i * 2.9, 6 + j * 4, BLACK)
    icons['wendrixEnd_icon'] = (c, 4)
    # Following a picked contour: the contour with an arrow along it in the colour of the direction the chart
    # shows it in (first direction orange, second sky blue), and the offset slider's two parallel contours.
    def contour_line(c, y, col, t=2):
        pts = [(x, y + 3.5 * math.sin(x / 40 * 2 * math.pi)) for x in range(2, 39, 2)]
        for (x1, y1), (x2, y2) in zip(pts, pts[1:]):
            c.line(x1, y1, x2, y2, t, col)

    def follow_contour(col, backwards):
        c = Canvas(40, 20)
        contour_line(c, 10, col, 3)
        tip, back = (3, 10 + 3.5 * math.sin(3 / 40 * 2 * math.pi)) if backwards else (38, 10 + 3.5 * math.sin(38 / 40 * 2 * math.pi)), -7 if not backwards else 7
        c.poly([(tip[0], tip[1]), (tip[0] + back, tip[1] - 6), (tip[0] + back, tip[1] + 6)], col)
        return c
    icons['followTheContour1_icon'] = (follow_contour(ORANGE, False), 4)
    icons['followTheContour2_icon'] = (follow_contour(SKY, True), 4)
    c = Canvas(40, 20)
    contour_line(c, 5, LIGHT); contour_line(c, 15, YELLOW)
    c.line(20, 6.5, 20, 13.5, 1.5, WHITE)
    c.poly([(20, 6), (17, 9.5), (23, 9.5)], WHITE); c.poly([(20, 14), (17, 10.5), (23, 10.5)], WHITE)
    icons['ContourOffset_icon'] = (c, 4)
    # Direction of a path being moved or copied: one arrow per 5 degrees, named by its compass bearing.
    def offset_arrow(deg):
        c = Canvas(25, 25)
        a = math.radians(deg)
        arrow = [(0, -11), (6, -3), (2, -3), (2, 10), (-2, 10), (-2, -3), (-6, -3)]
        turn = [(12.5 + x * math.cos(a) - y * math.sin(a), 12.5 + x * math.sin(a) + y * math.cos(a)) for x, y in arrow]
        shape(c, in_poly(turn), YELLOW)
        return c
    for deg in range(5, 365, 5):
        icons['WendrixOffsetArrow_%d' % deg] = (offset_arrow(deg), 4)
    # Autopilot states.

    def wheel(c, col):
        c.ring(10, 10, 9, 2, col); c.circle(10, 10, 2.5, col)
        for a in range(0, 360, 120):
            c.line(10, 10, 10 + 8 * math.sin(math.radians(a)), 10 - 8 * math.cos(math.radians(a)), 1.8, col)
    c = Canvas(20, 20); c.circle(10, 10, 9.5, NAVY); c.poly([(10, 2), (16, 16), (10, 12), (4, 16)], WHITE)
    icons['VantrelNav_icon'] = (c, 4)
    c = Canvas(20, 20); c.circle(10, 10, 9.5, NAVY); c.rect(6, 5, 8.5, 15, AMBER); c.rect(11.5, 5, 14, 15, AMBER)
    icons['VantrelNavPaused_icon'] = (c, 4)
    c = Canvas(20, 20); wheel(c, GREEN); icons['Vantrel_Autopilot_icon'] = (c, 4)
    c = Canvas(20, 20); wheel(c, GREY); icons['Vantrel_autopilot_legacy_icon'] = (c, 4)
    c = Canvas(20, 20); c.ring(10, 12, 9, 2, SKY); c.line(10, 12, 15, 5, 2, ORANGE); c.rect(3, 14, 17, 19, (0, 0, 0))
    c.px = [[p if y < 14 or p[3] == 0 or p[:3] != (0, 0, 0) else (0, 0, 0, 0) for p in row] for y, row in enumerate(c.px)]
    icons['Vantrel_Cruise_icon'] = (c, 4)
    # Menu tabs.
    c = tab(lambda c: None)
    for r in (6, 11, 16):
        c.ring(4, 4, r, 2, SKY)
    c.poly([(14, 20), (24, 16), (28, 20), (24, 24)], ORANGE); c.poly([(28, 20), (31, 17), (31, 23)], ORANGE)
    icons['SonarTab_icon'] = (c, 4)
    c = tab(lambda c: None); c.rect(2, 4, 30, 26, LIGHT); c.rect(4, 6, 15, 24, MID); c.rect(17, 6, 28, 24, DGREEN)
    c.rect(12, 26, 20, 29, LIGHT); icons['ViewTab_icon'] = (c, 4)
    c = tab(lambda c: None); c.poly([(16, 3), (23, 9), (24, 22), (28, 25), (4, 25), (8, 22), (9, 9)], AMBER)
    c.circle(16, 27, 3, AMBER); icons['Alarm_icon'] = (c, 4)
    c = tab(lambda c: None); c.circle(16, 16, 11, LIGHT)
    for a in range(0, 360, 45):
        s, k = math.sin(math.radians(a)), math.cos(math.radians(a))
        c.line(16 + 9 * s, 16 + 9 * k, 16 + 14 * s, 16 + 14 * k, 5, LIGHT)
    c.circle(16, 16, 4.5, (0, 0, 0)); c.px = [[(0, 0, 0, 0) if p == (0, 0, 0, 255) else p for p in row] for row in c.px]
    icons['Setup_icon'] = (c, 4)
    c = tab(lambda c: None); c.rect(9, 12, 23, 24, LIGHT); c.rect(11, 4, 13, 12, LIGHT); c.rect(19, 4, 21, 12, LIGHT)
    c.rect(15, 24, 17, 30, BLACK); icons['acc_icon'] = (c, 4)
    c = tab(lambda c: None); c.circle(16, 12, 9, YELLOW); c.rect(12, 20, 20, 27, GREY); c.rect(13, 27, 19, 29, GREY)
    icons['Light_icon'] = (c, 4)
    c = tab(lambda c: None)
    for i, col in enumerate([RED, GREEN, MID, YELLOW]):
        c.rect(3 + (i % 2) * 14, 3 + (i // 2) * 14, 15 + (i % 2) * 14, 15 + (i // 2) * 14, col)
    icons['BackgroundColor_icon'] = (c, 4)

    def propeller(c, col):
        c.circle(16, 16, 3.5, col)
        for a in (0, 120, 240):
            r = math.radians(a)
            tip = (16 + 13 * math.sin(r), 16 - 13 * math.cos(r))
            side = (16 + 8 * math.sin(r + 0.6), 16 - 8 * math.cos(r + 0.6))
            c.poly([(16, 16), side, tip, (16 + 6 * math.sin(r - 0.3), 16 - 6 * math.cos(r - 0.3))], col)
    c = tab(lambda c: None); propeller(c, LIGHT); icons['prop_menu'] = (c, 4)
    # The three frames of the turning propeller beside the autopilot's speed readout.
    for frame in range(3):
        c = Canvas(20, 20)
        c.circle(10, 10, 2.5, DARK)
        for a in (0, 120, 240):
            r = math.radians(a + 40 * frame)
            tip = (10 + 9 * math.sin(r), 10 - 9 * math.cos(r))
            side = (10 + 6 * math.sin(r + 0.6), 10 - 6 * math.cos(r + 0.6))
            c.poly([(10, 10), side, tip, (10 + 4 * math.sin(r - 0.3), 10 - 4 * math.cos(r - 0.3))], DARK)
        icons['Prop%d_icon' % (frame + 1)] = (c, 4)
    c = tab(lambda c: None); propeller(c, SKY); c.line(3, 29, 29, 29, 2, SKY); icons['PropSpeed_icon'] = (c, 4)
    c = tab(lambda c: None); c.rect(4, 3, 28, 6, LIGHT); c.poly([(16, 8), (25, 18), (19, 18), (19, 29), (13, 29), (13, 18), (7, 18)], GREEN)
    icons['Oskarne_Stow_menu'] = (c, 4)
    c = tab(lambda c: None); c.rect(4, 3, 28, 6, LIGHT); c.poly([(16, 29), (25, 19), (19, 19), (19, 8), (13, 8), (13, 19), (7, 19)], ORANGE)
    icons['Oskarne_Deploy_menu'] = (c, 4)
    c = tab(lambda c: None); c.rect(4, 3, 28, 6, LIGHT); c.rect(9, 10, 14, 29, AMBER); c.rect(18, 10, 23, 29, AMBER)
    icons['Oskarne_Pause_menu'] = (c, 4)
    # Split-screen side markers and the confirmation sign (unpadded with a transparent index).
    c = Canvas(12, 16); tri_left(c, 1, 1, 11, 15, WHITE); icons['active_side_lt_icon'] = (c, 4)
    c = Canvas(12, 16); tri_right(c, 1, 1, 11, 15, WHITE); icons['active_side_rt_icon'] = (c, 4)
    c = Canvas(22, 20); c.poly([(11, 0.5), (21.5, 19.5), (0.5, 19.5)], AMBER); c.rect(10, 6, 12, 13, BLACK)
    c.rect(10, 15, 12, 17, BLACK); icons['confirm_icon'] = (c, 2)
    # Quick-menu items of split views: the active side, and the divider with arrows to either side.
    c = Canvas(28, 20); c.rect(1, 2, 26, 17, LIGHT); c.rect(3, 4, 12, 15, DARK); c.rect(15, 4, 24, 15, BLUE)
    icons['select_active_side'] = (c, 4)
    c = Canvas(28, 20); c.rect(13, 1, 14, 18, WHITE); tri_left(c, 2, 6, 10, 14, LIGHT)
    tri_right(c, 17, 6, 25, 14, LIGHT); icons['adjust_screen_size'] = (c, 4)

    # Menu check rows: the empty radio button and the selected one drawn over it; the angle item's heading arrows;
    # the recorded-path mark of action-list rows.
    c = Canvas(24, 24); c.circle(12, 12, 11, DARK); c.circle(12, 12, 9, WHITE); icons['unselected_radio_button'] = (c, 4)
    c = Canvas(24, 24); c.circle(12, 12, 6, GREEN); icons['selected_radio_button'] = (c, 4)
    c = Canvas(20, 20); c.ring(10, 10, 8, 2, SKY); c.poly([(1, 9), (6, 3), (9, 9)], SKY); c.rect(10, 1, 11, 6, AMBER)
    icons['heading_left_arrow_icon'] = (c, 4)
    c = Canvas(20, 20); c.ring(10, 10, 8, 2, SKY); c.poly([(19, 9), (14, 3), (11, 9)], SKY); c.rect(9, 1, 10, 6, AMBER)
    icons['heading_right_arrow_icon'] = (c, 4)
    c = Canvas(20, 20); c.line(3, 17, 9, 9, 2, GREEN); c.line(9, 9, 13, 12, 2, GREEN); c.line(13, 12, 17, 3, 2, GREEN)
    c.circle(3, 17, 2.5, WHITE); c.circle(17, 3, 2.5, RED); icons['Vantrel_Wendrix_icon'] = (c, 4)

    # Battery of the remote, drawn over the level bar of the data bar (outline only).
    c = Canvas(14, 24); c.rect(4, 0, 9, 2, DARK); c.rect(0, 2, 13, 3, DARK); c.rect(0, 22, 13, 23, DARK)
    c.rect(0, 2, 1, 23, DARK); c.rect(12, 2, 13, 23, DARK); icons['Remote_Battery_Symbol'] = (c, 4)

    # Fish symbols of the sonar views, three sizes per beam: the low-frequency beam amber, the 200 kHz beam
    # yellow, the side beams facing their side; the vertical set swims upwards for the downward-scrolling views.
    def fish(w, h, body, facing_left=True, vertical=False):
        c = Canvas(h, w) if vertical else Canvas(w, h)
        bw = w * 0.72

        def at(x, y):
            # x along the fish from the head, y across it.
            return (y, x) if vertical else ((x, y) if facing_left else (w - x, y))
        c.fill(lambda px, py: (lambda q: ((q[0] - bw / 2) / (bw / 2)) ** 2 + ((q[1] - h / 2) / (h / 2 - 0.5)) ** 2 <= 1)(
            (py, px) if vertical else ((px, py) if facing_left else (w - px, py))), body)
        c.poly([at(bw - 1, h / 2), at(w, 0.5), at(w, h - 0.5)], body)
        ex, ey = at(bw * 0.25, h * 0.4)
        c.rect(ex - 0.5, ey - 0.5, ex + 0.4, ey + 0.4, BLACK)
        return c
    sizes = [(11, 7), (15, 9), (19, 11)]
    for i, (small, med, large) in enumerate([('SmfishClr', 'MedfishClr', 'LrgfishClr'), ('Smfish', 'Medfish', 'Lrgfish')]):
        for name, (w, h) in zip((small, med, large), sizes):
            icons[name + '_icon'] = (fish(w, h, AMBER if i == 0 else YELLOW), 4)
    for side, left in (('l', True), ('r', False)):
        for sz, (w, h) in zip('sml', sizes):
            icons['fish_%sc%s_icon' % (sz, side)] = (fish(w, h, GREEN if left else SKY, facing_left=left), 4)
    for sz, (w, h) in zip('SML', sizes):
        icons['VertFish%s_icon' % sz] = (fish(w, h, YELLOW, vertical=True), 4)

    # Navigation: the "Nav", "Chart" and "Summit" tabs, the quick-menu items and the chart-library icon tables
    # (boat, stationary boat, port, tide station, current station).
    c = Canvas(32, 32); c.ring(16, 16, 13, 2, NAVY); c.poly([(16, 4), (20, 16), (16, 28), (12, 16)], RED)
    c.poly([(16, 16), (20, 16), (16, 28), (12, 16)], WHITE); icons['Navtab_icon'] = (c, 4)
    c = Canvas(32, 32); c.rect(3, 5, 28, 26, SKY); c.poly([(3, 26), (10, 12), (17, 20), (22, 9), (28, 26)], DGREEN)
    c.rect(3, 5, 28, 6, NAVY); c.rect(3, 25, 28, 26, NAVY); c.rect(3, 5, 4, 26, NAVY); c.rect(27, 5, 28, 26, NAVY)
    icons['ChartTab_icon'] = (c, 4)
    c = Canvas(32, 32); c.poly([(2, 28), (12, 8), (18, 18), (22, 12), (30, 28)], GREY)
    c.poly([(9, 14), (12, 8), (15, 14)], WHITE); icons['SummitTab_icon'] = (c, 4)
    c = Canvas(20, 20); c.line(4, 4, 16, 16, 2.5, RED); c.line(16, 4, 4, 16, 2.5, RED); icons['clear_icon'] = (c, 4)
    c = Canvas(20, 20); c.rect(2, 2, 17, 17, NAVY); c.rect(5, 2, 14, 7, WHITE); c.rect(5, 11, 14, 17, LIGHT)
    icons['Save_icon'] = (c, 4)
    # Navigation quick items: a crossed-out course line, a course line brought back to the boat, a skipped point.
    c = Canvas(20, 20); c.line(3, 17, 17, 3, 2, NAVY); c.circle(17, 3, 2.5, NAVY); c.line(4, 4, 16, 16, 2.5, RED)
    icons['CancelNav_icon'] = (c, 4)
    c = Canvas(20, 20); c.line(10, 17, 10, 3, 2, NAVY); c.line(3, 12, 10, 17, 1.5, RED); c.poly([(2, 9), (6, 11), (2, 14)], RED)
    icons['ResetXTE_icon'] = (c, 4)
    c = Canvas(20, 20); c.circle(4, 10, 2.5, NAVY); c.ring(10, 10, 2.5, 1, GREY); c.circle(16, 10, 2.5, NAVY)
    c.line(4, 6, 16, 6, 1.5, RED); c.poly([(13, 3), (17, 6), (13, 9)], RED); icons['Skip_icon'] = (c, 4)
    # Man-overboard and target quick items: a life ring crossed out, target rings crossed out.
    c = Canvas(20, 20); c.ring(10, 10, 6.5, 3, ORANGE); c.ring(10, 10, 6.5, 0.8, WHITE); c.line(3, 3, 17, 17, 2.5, RED)
    icons['MOB_cancel_icon'] = (c, 4)
    c = Canvas(20, 20); c.ring(10, 10, 7.5, 1.2, NAVY); c.ring(10, 10, 4, 1.2, NAVY); c.circle(10, 10, 1.5, NAVY)
    c.line(3, 3, 17, 17, 2.5, RED); icons['RemoveTarg_icon'] = (c, 4)
    c = Canvas(20, 20); c.rect(2, 3, 17, 16, SKY); c.line(4, 14, 16, 5, 2, DARK); c.line(4, 5, 16, 14, 2, RED)
    icons['ChartDeClutter_icon'] = (c, 4)
    c = Canvas(20, 20); c.line(3, 16, 9, 5, 2, NAVY); c.line(9, 5, 16, 13, 2, NAVY)
    for x, y in ((3, 16), (9, 5), (16, 13)):
        c.circle(x, y, 2.5, RED)
    icons['route_icon'] = (c, 4)
    c = Canvas(20, 20); c.poly([(4, 2), (13, 2), (16, 5), (16, 18), (4, 18)], DARK); c.rect(6, 4, 7, 8, AMBER)
    c.rect(9, 4, 10, 8, AMBER); c.rect(12, 4, 13, 8, AMBER); icons['ChartCard_icon'] = (c, 4)
    c = Canvas(20, 20); c.rect(2, 2, 12, 12, NAVY); c.rect(7, 7, 17, 17, SKY); icons['OverlayTransparency_icon'] = (c, 4)
    # Depth-chart quick items: the cursor sent to a flag, a card of the user's own soundings, a satellite over a chart,
    # and the trolling grid crossed out.
    c = Canvas(20, 20); c.rect(5, 0, 5.9, 10, WHITE); c.rect(0, 5, 10, 5.9, WHITE); c.line(8, 8, 14, 14, 1.5, RED)
    c.rect(14, 6, 15, 19, BLACK); c.poly([(15, 6), (19, 8.5), (15, 11)], RED); icons['CursorTo_icon'] = (c, 4)
    c = Canvas(20, 20); c.poly([(3, 2), (13, 2), (17, 6), (17, 18), (3, 18)], SKY)
    for y in (6, 10, 14):
        c.line(5, y + 1, 15, y - 1, 1.2, NAVY)
    c.circle(10, 10, 2, ORANGE); icons['UserData_icon'] = (c, 4)
    c = Canvas(20, 20); c.rect(1, 11, 19, 19, DGREEN); c.line(1, 15, 19, 13, 1.2, SKY); c.rect(7, 3, 13, 7, LIGHT)
    c.rect(2, 4, 6, 6, BLUE); c.rect(14, 4, 18, 6, BLUE); c.line(10, 8, 10, 11, 1, YELLOW)
    icons['SatelliteOverlay_icon'] = (c, 4)
    c = Canvas(20, 20)
    for v in (4, 10, 16):
        c.rect(v - 0.5, 2, v + 0.5, 18, NAVY); c.rect(2, v - 0.5, 18, v + 0.5, NAVY)
    c.line(3, 3, 17, 17, 2.5, RED); icons['RemoveGrid_icon'] = (c, 4)
    c = Canvas(20, 20); c.line(3, 10, 8, 15, 2.5, GREEN); c.line(8, 15, 17, 4, 2.5, GREEN)
    icons['RadarCheck_icon'] = (c, 4)
    c = Canvas(21, 21); c.poly([(10.5, 1), (17, 12), (17, 20), (4, 20), (4, 12)], WHITE)
    c.poly([(10.5, 4), (15, 12), (15, 18), (6, 18), (6, 12)], RED); icons['NavChartBoat'] = (c, 'table')
    c = Canvas(16, 16); c.circle(8, 8, 7, WHITE); c.circle(8, 8, 5, RED); icons['NavChartBoatStopped'] = (c, 'table')
    c = Canvas(25, 25); c.ring(12.5, 12.5, 11, 2, NAVY); c.rect(11.5, 5, 13.5, 20, NAVY); c.rect(7, 8, 18, 10, NAVY)
    c.line(6, 15, 12.5, 20, 1.5, NAVY); c.line(19, 15, 12.5, 20, 1.5, NAVY); icons['NavChartPort'] = (c, 'table')
    c = Canvas(20, 20); c.rect(2, 2, 17, 17, WHITE); c.rect(2, 2, 17, 3, NAVY); c.rect(2, 16, 17, 17, NAVY)
    c.rect(9, 4, 10, 15, BLUE); c.poly([(6, 7), (9.5, 3.5), (13, 7)], BLUE); c.poly([(6, 12), (9.5, 15.5), (13, 12)], BLUE)
    icons['NavChartTide'] = (c, 'table')
    c = Canvas(20, 20); c.circle(10, 10, 9, WHITE); c.ring(10, 10, 9, 1.5, NAVY); c.rect(4, 9, 13, 11, RED)
    c.poly([(12, 5.5), (17, 10), (12, 14.5)], RED); icons['NavChartCurrent'] = (c, 'table')

    # Sonar: the manual depth-range mark (a hand-set "M" on a plate) and the side-view mark (a hull seen from
    # astern with its two side beams fanning out).
    c = Canvas(16, 16); c.rect(0.5, 0.5, 15.5, 15.5, AMBER); c.rect(1.5, 1.5, 14.5, 14.5, BLACK)
    c.rect(3.5, 3.5, 5, 12.5, AMBER); c.rect(11, 3.5, 12.5, 12.5, AMBER)
    c.line(4.5, 4, 8, 9, 1.4, AMBER); c.line(11.5, 4, 8, 9, 1.4, AMBER)
    icons['SonarManualRange_icon'] = (c, 4)
    c = Canvas(40, 20)
    c.poly([(1, 19), (15, 6), (15, 13)], SKY); c.poly([(39, 19), (25, 6), (25, 13)], SKY)
    c.poly([(13, 2), (27, 2), (24, 9), (16, 9)], WHITE); c.rect(19, 9, 21, 12, GREY)
    icons['SonarSideView_icon'] = (c, 4)

    # Sonar menus: sensitivity (a signal over a rising wedge), chart speed (a strip with a forward arrow), depth
    # range (a bracket with arrows on a depth scale), the quad layouts, bottom lock (a padlock over the bottom line)
    # and the fish-alarm choices (off, then the fish sizes that sound).
    c = Canvas(20, 20); c.poly([(2, 17), (18, 17), (18, 3)], MID); c.line(2, 9, 6, 4, 1.4, WHITE)
    c.line(6, 4, 10, 12, 1.4, WHITE); c.line(10, 12, 14, 6, 1.4, WHITE); icons['SonarSensitivity_icon'] = (c, 4)
    c = Canvas(20, 20); c.rect(1, 5, 18, 14, NAVY); c.rect(2, 11, 17, 13, AMBER); c.line(4, 9, 13, 9, 1.6, WHITE)
    c.poly([(12, 5.5), (17, 9), (12, 12.5)], WHITE); icons['SonarChartSpeed_icon'] = (c, 4)
    c = Canvas(20, 20); c.rect(2, 1, 4, 19, LIGHT)
    for y in (3, 8, 13, 18):
        c.rect(4, y - 0.5, 6, y + 0.5, LIGHT)
    c.rect(12, 4, 13.5, 16, AMBER); c.poly([(9, 5), (12.75, 1), (16.5, 5)], AMBER); c.poly([(9, 15), (12.75, 19), (16.5, 15)], AMBER)
    icons['SonarRange_icon'] = (c, 4)
    c = Canvas(20, 20); c.rect(1, 1, 18, 18, LIGHT); c.rect(2, 2, 9, 9, MID); c.rect(10, 2, 17, 9, SKY)
    c.rect(2, 10, 9, 17, DGREEN); c.rect(10, 10, 17, 17, AMBER); icons['QuadLayout_icon'] = (c, 4)
    c = Canvas(20, 20); c.poly([(0, 19), (5, 15), (10, 17), (15, 14), (20, 16), (20, 20), (0, 20)], ORANGE)
    c.ring(10, 6, 4, 1.5, LIGHT); c.rect(5, 6, 15, 13, AMBER); c.rect(9.5, 8, 10.5, 11, BLACK)
    icons['BottomLock_icon'] = (c, 4)
    c = Canvas(56, 16); c.ring(28, 8, 7, 1.6, LIGHT); c.line(23, 13, 33, 3, 1.6, LIGHT); icons['Off_icon'] = (c, 4)
    for name, kinds in (('LRMS', ((19, 11), (15, 9), (11, 7), (7, 5))), ('LRM', ((19, 11), (15, 9), (11, 7))),
                        ('LR', ((19, 11), (15, 9)))):
        c = Canvas(56, 16)
        x = 56
        for w, h in kinds[::-1]:
            f = fish(w, h, YELLOW)
            x -= w
            for yy in range(h):
                for xx in range(w):
                    if f.px[yy][xx][3]:
                        c.px[8 - h // 2 + yy][x + xx] = f.px[yy][xx]
            x -= 1
        icons[name + 'fish_icon'] = (c, 4)
    # Trip log: a flag on a pole over a dashed wake, the trip's start left behind.
    c = Canvas(28, 24)
    c.rect(4, 2, 5.5, 17, WHITE); c.poly([(5.5, 2), (15, 5.5), (5.5, 9)], RED)
    for x in (2, 9, 16, 23):
        c.rect(x, 20, x + 3, 21.5, SKY)
    c.poly([(16, 11), (26, 11), (24, 16), (18, 16)], WHITE)
    icons['triplog_icon'] = (c, 4)

    # Group manager: kinds of item, the item states and the path line's arrows.
    c = Canvas(22, 22); c.poly([(2, 5), (9, 5), (11, 7), (20, 7), (20, 19), (2, 19)], AMBER)
    c.rect(2, 9, 20, 10, ORANGE); icons['wpt_mngmnt_group_icon'] = (c, 4)
    c = Canvas(22, 22); c.line(4, 18, 10, 8, 1.6, BLUE); c.line(10, 8, 18, 13, 1.6, BLUE)
    for x, y in ((4, 18), (10, 8), (18, 13)):
        c.circle(x, y, 2.6, RED)
    icons['wpt_mngmnt_route_icon'] = (c, 4)
    c = Canvas(22, 22)
    for i, (x, y) in enumerate(((3, 18), (6, 14), (9, 11), (13, 9), (17, 7), (19, 4))):
        c.circle(x, y, 1.4, MID if i % 2 else NAVY)
    icons['wpt_mngmnt_track_icon'] = (c, 4)
    c = Canvas(22, 22); c.ring(11, 9, 5, 1.8, DARK); c.rect(5, 9, 17, 19, AMBER); c.rect(10, 12, 12, 16, BLACK)
    icons['wpt_mngmnt_lock_icon'] = (c, 4)
    c = Canvas(22, 22); c.line(4, 11, 9, 16, 2.2, DGREEN); c.line(9, 16, 18, 5, 2.2, DGREEN)
    icons['wpt_mngmnt_check'] = (c, 4)
    c = Canvas(22, 22); c.poly([(1, 11), (6, 6), (11, 5), (16, 6), (21, 11), (16, 16), (11, 17), (6, 16)], WHITE)
    c.ring(11, 11, 6, 1.2, DARK); c.circle(11, 11, 3, BLACK); icons['wpt_mngmnt_visible_icon'] = (c, 4)
    c = Canvas(22, 22); c.poly([(1, 11), (6, 6), (11, 5), (16, 6), (21, 11), (16, 16), (11, 17), (6, 16)], LIGHT)
    c.circle(11, 11, 3, GREY); c.line(3, 19, 19, 3, 1.8, RED); icons['wpt_mngmnt_not_visible_icon'] = (c, 4)
    c = Canvas(12, 17); c.poly([(1, 1), (11, 8.5), (1, 16)], DARK); c.poly([(3, 4.5), (7.5, 8.5), (3, 12.5)], WHITE)
    icons['wpt_mngmnt_Hollow_Address_Bar_Arrow_icon'] = (c, 4)
    c = Canvas(12, 17); c.poly([(1, 1), (11, 8.5), (1, 16)], BLACK)
    icons['wpt_mngmnt_Solid_Address_Bar_Arrow_icon'] = (c, 4)
    c = Canvas(21, 18); c.rect(0, 0, 21, 18, GREY); c.poly([(4, 13), (17, 13), (10.5, 4)], BLACK)
    icons['scroll_up_arrow_icon'] = (c, 4)
    c = Canvas(21, 18); c.rect(0, 0, 21, 18, GREY); c.poly([(4, 5), (17, 5), (10.5, 14)], BLACK)
    icons['scroll_down_arrow_icon'] = (c, 4)

    # The pilot-book page frame: scroll arrows in three looks (plain, selected while scrolling, unavailable at an
    # end), the scroll thumb's ends and middle row, and the three navigation buttons plain, selected and unavailable.
    for name, col, fg in (('sel', AMBER, BLACK), ('unavailable', LIGHT, GREY)):
        c = Canvas(21, 18); c.rect(0, 0, 21, 18, col); c.poly([(4, 13), (17, 13), (10.5, 4)], fg)
        icons['scroll_up_arrow_%s_icon' % name] = (c, 4)
        c = Canvas(21, 18); c.rect(0, 0, 21, 18, col); c.poly([(4, 5), (17, 5), (10.5, 14)], fg)
        icons['scroll_down_arrow_%s_icon' % name] = (c, 4)
    for suffix, col in (('', DARK), ('_sel', ORANGE)):
        c = Canvas(21, 5); c.rect(2, 0, 18, 2, col); c.rect(3, 3, 17, 3, col); c.rect(5, 4, 15, 4, col)
        icons['scroll_indicator_top%s_icon' % suffix] = (c, 4)
        c = Canvas(21, 1); c.rect(2, 0, 18, 1, col)
        icons['scroll_indicator_middle%s_icon' % suffix] = (c, 4)
        c = Canvas(21, 5); c.rect(5, 0, 15, 0, col); c.rect(3, 1, 17, 1, col); c.rect(2, 2, 18, 4, col)
        icons['scroll_indicator_bottom%s_icon' % suffix] = (c, 4)
    for suffix, bg, fg in (('_icon', LIGHT, NAVY), ('_sel_icon', AMBER, BLACK), ('_unavail_icon', LIGHT, GREY)):
        c = Canvas(34, 28); c.rect(0, 0, 34, 28, bg); c.poly([(5, 14), (17, 3), (17, 9), (29, 9), (29, 19), (17, 19),
                                                                (17, 25)], fg)
        icons['previous_arrow' + suffix] = (c, 4)
        c = Canvas(34, 28); c.rect(0, 0, 34, 28, bg); c.poly([(29, 14), (17, 3), (17, 9), (5, 9), (5, 19), (17, 19),
                                                                (17, 25)], fg)
        icons['next_arrow' + suffix] = (c, 4)
        c = Canvas(34, 28); c.rect(0, 0, 34, 28, bg); c.poly([(17, 3), (30, 14), (26, 14), (26, 25), (8, 25), (8, 14),
                                                                (4, 14)], fg)
        c.rect(14, 17, 19, 25, bg)
        icons['Home' + suffix] = (c, 4)

    # North-up indicator: a plate whose left part holds the orientation label, and the arrow drawn on its right.
    c = Canvas(72, 26); c.rect(0, 0, 72, 26, DARK); c.rect(1, 1, 71, 25, LIGHT); c.rect(46, 3, 69, 23, WHITE)
    icons['NupBox'] = (c, 4)
    c = Canvas(20, 20); c.poly([(10, 1), (17, 18), (10, 14), (3, 18)], RED); c.poly([(10, 1), (10, 14), (3, 18)], BLACK)
    icons['NupArrow'] = (c, 4)

    # The own boat: a hull with a bow to the top, turned in 10-degree steps up to 80 (the drawing turns them on by
    # quarter turns), in three sizes; and a round marker for a boat at rest.
    def boat(w, h, deg):
        c = Canvas(w, h)
        cx, cy, a = w / 2, h / 2, math.radians(deg)
        hull = [(0, -0.5), (0.28, -0.1), (0.26, 0.42), (-0.26, 0.42), (-0.28, -0.1)]
        cabin = [(0, -0.22), (0.13, 0.0), (0.12, 0.2), (-0.12, 0.2), (-0.13, 0.0)]
        size = min(w, h) - 3  # every hull point lies within size / 2 of the centre: room for the edge when turned
        turn = lambda pts: [(cx + size * (x * math.cos(a) - y * math.sin(a)),
                             cy + size * (x * math.sin(a) + y * math.cos(a))) for x, y in pts]
        shape(c, in_poly(turn(hull)), WHITE)
        c.poly(turn(cabin), BLUE)
        return c
    for suffix, (w, h) in (('_small', (15, 15)), ('_medium', (21, 21)), ('', (27, 27))):
        for deg in range(0, 90, 10):
            icons['boat_icon_%d%s' % (deg, suffix)] = (boat(w, h, deg), 4)
    c = Canvas(15, 15); c.circle(7.5, 7.5, 7, BLACK); c.circle(7.5, 7.5, 5.5, WHITE); c.circle(7.5, 7.5, 2.5, BLUE)
    icons['boat_icon_stationary'] = (c, 4)

    # Proximity flag: a plate 28 rows high on a pole whose foot is the flag's point; start pieces with the pole,
    # middle pieces that stretch the plate to the text, rounded end pieces. Text is written over the plate.
    def box(c, x0, y0, x1, y1, col):  # inclusive pixel limits
        c.rect(x0, y0, x1 + 1, y1 + 1, col)
    def start(pole_left):
        c = Canvas(16, 40); box(c, 0, 0, 15, 27, DARK); box(c, 0, 1, 15, 26, WHITE)
        px = 0 if pole_left else 13
        box(c, px, 0, px + 2, 39, DARK); box(c, px + 1, 1, px + 1, 38, WHITE)
        return c
    icons['PBox_R'] = (start(True), 4)
    icons['PBox_L'] = (start(False), 4)
    c = Canvas(8, 28); box(c, 0, 0, 7, 27, DARK); box(c, 0, 1, 7, 26, WHITE)
    icons['PBox_Middle'] = (c, 4)
    def end(right):
        c = Canvas(12, 28)
        # a plate whose far end is rounded by two steps
        for x in range(12):
            d = x if right else 11 - x
            inset = 0 if d < 9 else (1 if d < 11 else 3)
            box(c, x, inset, x, 27 - inset, DARK)
            if d < 11:
                box(c, x, inset + 1, x, 26 - inset, WHITE if d < 10 else DARK)
        return c
    icons['PBox_End_R'] = (end(True), 4)
    icons['PBox_End_L'] = (end(False), 4)

    # AIS targets: one shape per family of ship types, bow to the top, turned in 10-degree steps up to 80 (the
    # drawing turns them on by quarter turns); normal in the family's colour, grey when not heard for a while,
    # red in collision alarm. Each family differs in outline as well as colour, so the forms still tell apart.
    ais_families = {
        # name: (colour, hull, mark) in units of the icon's half size, y down
        'cargo_boat': (DGREEN, [(0, -1), (0.35, -0.55), (0.35, 0.9), (-0.35, 0.9), (-0.35, -0.55)],
                       [(-0.2, -0.2), (0.2, -0.2), (0.2, 0.5), (-0.2, 0.5)]),
        'dredge_boat': (ORANGE, [(0, -0.9), (0.4, -0.5), (0.4, 0.9), (-0.4, 0.9), (-0.4, -0.5)],
                        [(-0.1, 0.6), (0.1, 0.6), (0.1, -0.6), (-0.1, -0.6)]),
        'passenger_boat': (BLUE, [(0, -1), (0.4, -0.4), (0.4, 0.9), (-0.4, 0.9), (-0.4, -0.4)],
                           [(-0.2, -0.3), (0.2, -0.3), (0.2, 0.1), (-0.2, 0.1)]),
        'tug_boat': (AMBER, [(0, -0.75), (0.5, -0.3), (0.5, 0.75), (-0.5, 0.75), (-0.5, -0.3)],
                     [(-0.25, 0.0), (0.25, 0.0), (0.25, 0.4), (-0.25, 0.4)]),
        'law_boat': (NAVY, [(0, -1), (0.4, -0.4), (0.4, 0.9), (-0.4, 0.9), (-0.4, -0.4)],
                     [(0, -0.4), (0.2, 0.05), (0, 0.5), (-0.2, 0.05)]),
        'tow_boat': (MID, [(0, -0.9), (0.4, -0.45), (0.4, 0.55), (-0.4, 0.55), (-0.4, -0.45)],
                     [(-0.08, 0.55), (0.08, 0.55), (0.08, 1.0), (-0.08, 1.0)]),
        'sail_boat': (WHITE, [(0, -1), (0.35, -0.3), (0.3, 0.9), (-0.3, 0.9), (-0.35, -0.3)],
                      [(0.05, -0.7), (0.05, 0.6), (-0.3, 0.6)]),
        'unknown_boat': (SKY, [(0, -1), (0.5, 0), (0, 1), (-0.5, 0)], [(0, -0.3), (0.2, 0), (0, 0.3), (-0.2, 0)]),
    }

    def ais_icon(hull, mark, body, deg):
        c = Canvas(21, 21)
        a, r = math.radians(deg), 8.6
        turn = lambda pts: [(10.5 + r * (x * math.cos(a) - y * math.sin(a)),
                             10.5 + r * (x * math.sin(a) + y * math.cos(a))) for x, y in pts]
        shape(c, in_poly(turn(hull)), body)
        c.poly(turn(mark), BLACK)
        return c
    for fam, (col, hull, mark) in ais_families.items():
        for deg in range(0, 90, 10):
            icons['%s_%d' % (fam, deg)] = (ais_icon(hull, mark, col, deg), 4)
            icons['%s_grey%d' % (fam, deg)] = (ais_icon(hull, mark, GREY, deg), 4)
            icons['%s_red%d' % (fam, deg)] = (ais_icon(hull, mark, RED, deg), 4)
    c = Canvas(9, 9); c.ring(4.5, 4.5, 4.5, 1.6, BLACK); icons['AIS_circle'] = (c, 4)
    c = Canvas(11, 11); c.line(1, 1, 10, 10, 2.2, RED); c.line(1, 10, 10, 1, 2.2, RED); icons['red_x_icon'] = (c, 4)

    # The bird's-eye view's AIS targets: the same families seen from astern and above, bow up, not turned.
    for fam, (col, hull, mark) in ais_families.items():
        for suffix, body in (('', col), ('_red', RED), ('_grey', GREY)):
            c = Canvas(15, 15)
            turn = lambda pts: [(7.5 + 6.2 * x, 7.5 + 6.2 * y) for x, y in pts]
            shape(c, in_poly(turn(hull)), body)
            c.poly(turn(mark), BLACK)
            icons['%s_birds_eye%s' % (fam, suffix)] = (c, 4)

    # Breadcrumbs of the bird's-eye view, by screen row from the bottom (near, large) to the horizon (far,
    # small); saved tracks in blue, the current track in orange.
    for i in range(11):
        r = 3.0 - i * 0.18
        for name, col in (('Wpt_Save%d' % (i + 1), BLUE), ('Wpt_Temp%d' % (i + 1), ORANGE)):
            c = Canvas(6, 6); c.circle(3, 3, r, BLACK); c.circle(3, 3, r - 0.9, col)
            icons[name] = (c, 4)

    # Pins standing on the ground: the foot of the stem is the bottom centre pixel.
    def pin(head, stem, w=9, h=17):
        c = Canvas(w, h)
        c.rect(w // 2, w - 2, w // 2 + 1, h, stem)
        c.circle(w / 2, w / 2, w / 2, stem); c.circle(w / 2, w / 2, w / 2 - 1.3, head)
        return c
    icons['Wpt_pin_start_icon'] = (pin(GREEN, BLACK), 4)
    icons['Wpt_pin_end_icon'] = (pin(RED, BLACK), 4)
    icons['Wpt_pin_start_wht_icon'] = (pin(GREEN, WHITE), 4)
    icons['Wpt_pin_end_wht_icon'] = (pin(RED, WHITE), 4)
    icons['Wpt_pin_icon'] = (pin(YELLOW, WHITE, 11, 21), 4)
    icons['Wpt_pin_blk_icon'] = (pin(YELLOW, BLACK, 11, 21), 4)

    # Compass posts on the horizon: a white stake with a black edge.
    for name, h in (('PostLrg_icon', 18), ('PostSm_icon', 8)):
        c = Canvas(6, h); c.rect(1, 0, 4, h, BLACK); c.rect(2, 1, 3, h - 1, WHITE)
        icons[name] = (c, 4)

    # Radar: hot items, the bearing scale, the EBL marks and the instruction arrows.
    c = Canvas(24, 24); c.circle(12, 12, 11, GREEN); tri_right(c, 9, 6, 19, 18, WHITE); icons['RadarStart_icon'] = (c, 4)
    c = Canvas(24, 24); c.circle(12, 12, 11, RED); c.rect(7, 7, 17, 17, WHITE); icons['RadarStop_icon'] = (c, 4)
    c = Canvas(24, 24); c.circle(12, 12, 11, NAVY)
    for y in (8, 12, 16):
        c.line(5, y + 1, 19, y - 1, 1.5, SKY)
    icons['RadarSTC_icon'] = (c, 4)
    c = Canvas(24, 24); c.circle(12, 12, 11, NAVY); c.rect(11, 5, 13, 19, WHITE); c.rect(5, 11, 19, 13, WHITE)
    icons['RadarGain_icon'] = (c, 4)
    c = Canvas(24, 24); c.circle(12, 12, 11, NAVY)
    for x in (7, 12, 17):
        c.line(x + 2, 5, x - 2, 19, 1.5, SKY)
    icons['RadarFTC_icon'] = (c, 4)
    c = Canvas(24, 24); c.circle(12, 12, 11, NAVY); c.ring(12, 12, 8, 1.2, YELLOW); c.ring(12, 12, 4, 1.2, YELLOW)
    icons['RadarRange_icon'] = (c, 4)
    c = Canvas(21, 21); c.ring(10.5, 10.5, 9.5, 1.5, GREEN); c.poly([(10.5, 3), (14, 12), (7, 12)], GREEN)
    icons['RadarBearingScale_icon'] = (c, 5)
    for n, col in (('1', SKY), ('2', BLUE)):
        c = Canvas(16, 16); c.line(2, 14, 14, 2, 2, col); c.ring(2.5, 13.5, 2, 1, col)
        icons['RadarEbl%s_icon' % n] = (c, 4)
    c = Canvas(16, 16); tri_left(c, 3, 3, 13, 13, NAVY); icons['RadarLeft_icon'] = (c, 4)
    c = Canvas(16, 16); tri_right(c, 3, 3, 13, 13, NAVY); icons['RadarRight_icon'] = (c, 4)
    c = Canvas(16, 16); c.poly([(8, 3), (13, 13), (3, 13)], NAVY); icons['RadarUp_icon'] = (c, 4)
    c = Canvas(16, 16); c.poly([(3, 3), (13, 3), (8, 13)], NAVY); icons['RadarDown_icon'] = (c, 4)

    # Downriggers: a weight per number and state, the marks beside the sonar picture, the link-grid cells and the
    # quick-menu items.
    digits = {'1': ['010', '110', '010', '010', '111'], '2': ['111', '001', '111', '100', '111'],
              '3': ['111', '001', '011', '001', '111'], '4': ['101', '101', '111', '001', '001'],
              '5': ['111', '100', '111', '001', '111'], '6': ['111', '100', '111', '101', '111']}

    def digit(c, d, x0, y0, col):
        for r, row in enumerate(digits[d]):
            for k, bit in enumerate(row):
                if bit == '1':
                    c.rect(x0 + 2 * k, y0 + 2 * r, x0 + 2 * k + 1, y0 + 2 * r + 1, col)

    for n in '123456':
        for state, col in (('active', GREEN), ('stopped', GREY), ('error', RED)):
            for hl in ('Highlighted', 'NonHighlighted'):
                c = Canvas(24, 30)
                c.rect(11, 0, 12, 5, DARK)
                c.poly([(4, 6), (19, 6), (22, 26), (12, 29), (1, 26)], YELLOW if hl == 'Highlighted' else BLACK)
                c.poly([(6, 8), (17, 8), (20, 25), (12, 27), (3, 25)], col)
                digit(c, n, 9, 12, BLACK if state != 'error' else WHITE)
                icons['downrigger_%s_%s%s_icon' % (n, state, hl)] = (c, 4)
    c = Canvas(12, 12); c.poly([(0, 6), (11, 0), (11, 11)], ORANGE); icons['downrigger_actual_icon'] = (c, 4)
    c = Canvas(12, 6); c.poly([(0, 0), (11, 0), (6, 5)], SKY); icons['downrigger_cycle_top_icon'] = (c, 4)
    c = Canvas(12, 2); c.rect(5, 0, 6, 1, SKY); icons['downrigger_cycle_line_icon'] = (c, 4)
    c = Canvas(12, 6); c.poly([(0, 5), (11, 5), (6, 0)], SKY); icons['downrigger_cycle_bottom_icon'] = (c, 4)
    c = Canvas(12, 12); c.rect(0, 4, 11, 7, AMBER); c.rect(4, 0, 7, 11, AMBER); icons['downrigger_mode_manual_icon'] = (c, 4)
    c = Canvas(12, 12); c.rect(0, 9, 11, 11, AMBER); c.poly([(2, 0), (9, 0), (6, 7)], AMBER)
    icons['downrigger_mode_offset_icon'] = (c, 4)
    c = Canvas(8, 16); tri_left(c, 0, 0, 7, 15, YELLOW); icons['downrigger_left_column_arrow_icon'] = (c, 4)
    c = Canvas(8, 16); tri_right(c, 0, 0, 7, 15, YELLOW); icons['downrigger_right_column_arrow_icon'] = (c, 4)

    def cell(fill, check, selected):
        c = Canvas(18, 18)
        c.rect(0, 0, 17, 17, YELLOW if selected else BLACK)
        c.rect(2, 2, 15, 15, fill)
        if check:
            c.line(4, 9, 8, 13, 2, DGREEN); c.line(8, 13, 14, 4, 2, DGREEN)
        return c
    icons['downrigger_empty_icon'] = (cell(WHITE, False, False), 4)
    icons['downrigger_check_icon'] = (cell(WHITE, True, False), 4)
    icons['downrigger_selected_icon'] = (cell(WHITE, False, True), 4)
    icons['downrigger_check_selected_icon'] = (cell(WHITE, True, True), 4)
    c = cell(GREY, False, False); c.line(3, 3, 14, 14, 2, DARK); icons['downrigger_unavailable_icon'] = (c, 4)
    c = Canvas(20, 12); c.rect(0, 1, 17, 10, BLACK); c.rect(18, 4, 19, 7, BLACK); c.rect(2, 3, 15, 8, GREEN)
    icons['GoodBattery'] = (c, 4)
    c = Canvas(20, 12); c.rect(0, 1, 17, 10, BLACK); c.rect(18, 4, 19, 7, BLACK); c.rect(2, 3, 5, 8, RED)
    icons['BadBattery'] = (c, 4)
    c = Canvas(24, 24); c.circle(12, 12, 11, RED); c.rect(7, 7, 17, 17, WHITE); icons['zephrin_stop_all'] = (c, 4)

    def weights(bg, mark, single):
        c = Canvas(24, 24); c.circle(12, 12, 11, bg)
        for x in ((12,) if single else (7, 12, 17)):
            c.rect(x - 1, 4, x, 12, WHITE); c.rect(x - 2, 12, x + 1, 15, WHITE)
        mark(c)
        return c
    up = lambda c: c.poly([(12, 17), (17, 21), (7, 21)], YELLOW)
    down = lambda c: c.poly([(7, 17), (17, 17), (12, 21)], YELLOW)
    icons['zephrin_park_all_icon'] = (weights(NAVY, up, False), 4)
    icons['zephrin_activate_all_icon'] = (weights(DGREEN, down, False), 4)
    icons['zephrin_park_single_icon'] = (weights(NAVY, up, True), 4)
    icons['zephrin_activate_single_icon'] = (weights(DGREEN, down, True), 4)
    c = Canvas(24, 24); c.circle(12, 12, 11, NAVY); c.ring(12, 12, 6, 2, WHITE); c.rect(11, 2, 12, 22, WHITE)
    icons['zephrin_downrigger_setup_icon'] = (c, 4)
    c = Canvas(16, 16); c.rect(0, 0, 15, 15, GREY); c.line(2, 2, 13, 13, 2, RED); c.line(2, 13, 13, 2, 2, RED)
    icons['missing_icon_icon1'] = (c, 4)

    # The unit link: the mark of changed data and the 12 frames of the synchronisation's progress wheel.
    c = Canvas(18, 18); c.poly([(9, 0), (17, 16), (1, 16)], AMBER); c.rect(8, 5, 9, 11, BLACK); c.rect(8, 13, 9, 14, BLACK)
    icons['gateway_changes_icon'] = (c, 4)
    for frame in range(12):
        c = Canvas(32, 32)
        for spoke in range(12):
            a = math.radians(spoke * 30 - 90)
            lit = (spoke - frame) % 12
            col = WHITE if lit == 0 else (LIGHT if lit == 11 else (GREY if lit == 10 else DARK))
            c.circle(16 + 12 * math.cos(a), 16 + 12 * math.sin(a), 3, col)
        icons['gateway_sync_%d_icon' % frame] = (c, 4)

    for name in WAYPOINT_ICON_NAMES:
        c = draw_waypoint_icon(name)
        icons['wpt_%s_icon' % name.lower()] = (c, 4)
        icons['wpt_%s_remote_icon' % name.lower()] = (remote_waypoint_icon(c), 4)

    # Network: the "Network" tab (two screens joined by a cable) and the sonar table's column marks (a
    # transducer, a beam cone).
    c = Canvas(32, 32); c.rect(2, 6, 13, 15, NAVY); c.rect(4, 8, 11, 13, SKY); c.rect(18, 6, 29, 15, NAVY)
    c.rect(20, 8, 27, 13, SKY); c.rect(7, 16, 8, 24, NAVY); c.rect(23, 16, 24, 24, NAVY); c.rect(7, 23, 24, 24, NAVY)
    c.rect(15, 24, 16, 28, NAVY); icons['NetworkTab_icon'] = (c, 4)
    c = Canvas(16, 16); c.poly([(3, 2), (13, 2), (11, 9), (5, 9)], BLACK); c.rect(7, 9, 8, 14, BLACK)
    icons['net_xducer_icon'] = (c, 4)
    c = Canvas(16, 16); c.poly([(8, 1), (15, 14), (1, 14)], BLACK); c.poly([(8, 4), (12.5, 12.5), (3.5, 12.5)], WHITE)
    icons['net_beam_icon'] = (c, 4)

    n2k_icons(icons)

    os.makedirs(out, exist_ok=True)
    # The manifest keeps its order; icons new to it go at its end.
    manifest = os.path.join(out, 'icons.txt')
    listed = []
    if os.path.exists(manifest):
        with open(manifest) as f:
            listed = [line.split()[0] for line in f if line.strip() and not line.startswith('#')]
    order = [n for n in listed if n in icons] + sorted(n for n in icons if n not in listed)
    with open(manifest, 'w') as f:
        f.write('# name kind (see tools/imagegen.cpp); the PNG files are drawn by tools/draw_icons.py\n')
        for name in order:
            canvas, kind = icons[name]
            canvas.save(os.path.join(out, name + '.png'))
            f.write('%s %s\n' % (name, kind))


if __name__ == '__main__':
    main(sys.argv[1] if len(sys.argv) > 1 else os.path.join(os.path.dirname(__file__), '..', 'assets', 'icons'))
