#!/usr/bin/env python3
"""Draws the two built-in demonstration pictures under assets/pictures/: a satellite-weather picture and a
lake chart, 800 x 480, 8-bit RGB (colour type 2), every row with filter type 0, as the card task's picture
reader expects. Run by hand when the artwork changes; the build embeds the files as they are."""
import math
import os
import struct
import sys
import zlib

W, H = 800, 480


def chunk(kind, data):
    return struct.pack('>I', len(data)) + kind + data + struct.pack('>I', zlib.crc32(kind + data) & 0xFFFFFFFF)


def write_png(path, pixel):
    rows = bytearray()
    for y in range(H):
        rows.append(0)
        for x in range(W):
            rows.extend(pixel(x, y))
    data = b'\x89PNG\r\n\x1a\n' + chunk(b'IHDR', struct.pack('>IIBBBBB', W, H, 8, 2, 0, 0, 0))
    data += chunk(b'IDAT', zlib.compress(bytes(rows), 9)) + chunk(b'IEND', b'')
    with open(path, 'wb') as f:
        f.write(data)


def noise(x, y, seed):
    # Smooth value noise from a few sines: enough for clouds and shores.
    return (math.sin(x * 0.013 + seed) + math.sin(y * 0.017 + seed * 1.7) +
            math.sin((x + y) * 0.009 + seed * 0.3) + 0.5 * math.sin(x * 0.041 - y * 0.033 + seed)) / 3.5


def weather(x, y):
    land = noise(x, y, 1.0) + 0.25 * math.sin(x * 0.006)
    if land > 0.15:
        base = (70 + int(60 * land), 110 + int(40 * land), 50)
    else:
        base = (20, 40 + int(30 * (land + 1)), 110 + int(40 * (land + 1)))
    # A spiral band of cloud around a low at (520, 200).
    dx, dy = x - 520, y - 200
    r = math.hypot(dx, dy) + 1
    band = math.sin(math.atan2(dy, dx) * 2 + r * 0.035) * math.exp(-r / 260)
    cloud = max(0.0, band * 1.4 + 0.35 * noise(x, y, 4.0))
    cloud = min(1.0, cloud)
    return bytes(int(c * (1 - cloud) + 235 * cloud) for c in base)


def lake(x, y):
    # A lake whose depth falls towards two basins; contours every 3 m, land in tan with a road.
    d1 = math.hypot((x - 300) / 1.6, y - 230)
    d2 = math.hypot((x - 560) / 1.3, (y - 280) * 1.1)
    depth = max(0.0, 18 - d1 / 9, 14 - d2 / 8) + 4 * noise(x, y, 2.0)
    if depth <= 0.5:
        road = abs(y - (60 + 0.12 * x)) < 2.5
        return bytes((120, 110, 100)) if road else bytes((226, 212, 170))
    if abs(depth - round(depth / 3) * 3) < 0.12:
        return bytes((40, 70, 120))
    shade = min(1.0, depth / 20)
    return bytes((int(190 - 120 * shade), int(220 - 100 * shade), int(245 - 60 * shade)))


def main():
    out = sys.argv[1] if len(sys.argv) > 1 else os.path.join(os.path.dirname(__file__), '..', 'assets', 'pictures')
    os.makedirs(out, exist_ok=True)
    write_png(os.path.join(out, 'weather.png'), weather)
    write_png(os.path.join(out, 'lake_chart.png'), lake)


if __name__ == '__main__':
    main()
