#!/usr/bin/python3
# Checks a snapshot PNG and its thumbnail against the frame they were made from, with Debian's python3-pil.
# Usage: check_png.py PNG DAT FRAME.raw  (FRAME.raw: 480 rows of 800 little-endian RGB565 values, top row first;
# "-" when the frame is not at hand: every pixel must then have the low bits of RGB565 zero)
# Prints the first difference and exits 1, or exits 0.
import struct
import sys
from PIL import Image

png_path, dat_path, raw_path = sys.argv[1:4]
frame = None
if raw_path != '-':
    frame = struct.unpack('<%dH' % (800 * 480), open(raw_path, 'rb').read())


def expand(p):
    return ((p >> 11) << 3, ((p >> 5) & 63) << 2, (p & 31) << 3)


img = Image.open(png_path)
if img.size != (800, 480) or img.mode != 'RGB':
    sys.exit('size %s mode %s' % (img.size, img.mode))
px = img.load()
for y in range(480):
    for x in range(800):
        if frame is None:
            R, G, B = px[x, y]
            if R & 7 or G & 3 or B & 7:
                sys.exit('pixel (%d, %d): %s has low bits' % (x, y, px[x, y]))
            continue
        want = expand(frame[y * 800 + x])
        if px[x, y] != want:
            sys.exit('pixel (%d, %d): %s, frame %s' % (x, y, px[x, y], want))

# IDAT chunks: all 16,384 bytes but the last.
data = open(png_path, 'rb').read()
pos, sizes = 8, []
while pos < len(data):
    length, kind = struct.unpack('>I4s', data[pos:pos + 8])
    if kind == b'IDAT':
        sizes.append(length)
    pos += 12 + length
if not sizes or any(s != 16384 for s in sizes[:-1]) or sizes[-1] > 16384:
    sys.exit('IDAT sizes %s' % sizes)

dat = open(dat_path, 'rb').read()
if len(dat) != 48032:
    sys.exit('thumbnail of %d bytes' % len(dat))
for r in range(120):
    for c in range(200):
        value = struct.unpack('>H', dat[32 + 2 * (200 * r + c):34 + 2 * (200 * r + c)])[0]
        R, G, B = px[4 * c, 479 - 4 * r]
        packed = (R >> 3) << 11 | (G >> 2) << 5 | B >> 3
        if value != packed:
            sys.exit('thumbnail (%d, %d): %04x, picture %04x' % (r, c, value, packed))
sys.exit(0)
