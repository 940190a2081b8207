#!/usr/bin/python3
"""Writes the TPG fixtures of the picture toolkit's tests into this folder.

Every tile is coded by cjpeg (libjpeg-turbo-progs) at its own size (edge tiles are narrower or lower) and laid out
as the unit's card files are: a 52-byte header, 24-byte index entries row after row, then the tiles' data.
  tpg_1000x600.tpg   tile size 256, the built-in 10-byte prefix stripped from every tile (word 8 = 0, word 9 = 10)
  tpg_shared.tpg     the same tiles, the bytes all tiles share stored once (word 8 = its offset, word 9 = its size)
  tpg_whole.tpg      the same tiles, whole JPEG streams (word 9 = 0)
  tpg_empty.tpg      512 x 512, tile size 256: only tile (0, 0) holds data, the other three are empty (size 0)
  tpg_meta.tpg       256 x 256, one tile, a metadata section of two keys (id 7: 3 x 4 bytes, id 9: 2 x 2 bytes)
Run again only on purpose; the tests compare with djpeg of each tile at run time.
Usage: make_tpg_fixtures.py [FOLDER]
"""
import os
import struct
import subprocess
import sys
import tempfile

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from make_fixtures import pattern, write_pnm  # noqa: E402

BUILTIN = bytes((0xFF, 0xD8, 0xFF, 0xE0, 0x00, 0x10, 0x4A, 0x46, 0x49, 0x46))


def tiles_of(w, h, ts, tmp):
    """(x, y, width, height, JPEG stream) row after row."""
    pixels = pattern(w, h, 3)
    out = []
    for ty in range(0, h, ts):
        for tx in range(0, w, ts):
            tw, th = min(ts, w - tx), min(ts, h - ty)
            rows = b"".join(pixels[((ty + y) * w + tx) * 3:((ty + y) * w + tx + tw) * 3] for y in range(th))
            ppm = os.path.join(tmp, "tile.ppm")
            write_pnm(ppm, tw, th, 3, rows)
            jpg = subprocess.run(["cjpeg", "-quality", "85", ppm], stdout=subprocess.PIPE, check=True).stdout
            assert jpg.startswith(BUILTIN)
            out.append((tx, ty, tw, th, jpg))
    return out


def tpg(w, h, ts, tiles, mode, empty=(), version=b"TPG100a0"):
    """mode: 'builtin', 'shared' or 'whole'. Tiles whose position is in empty get size 0."""
    cols, rows = (w + ts - 1) // ts, (h + ts - 1) // ts
    shared = b""
    if mode == "shared":
        streams = [t[4] for t in tiles]
        n = 0
        while all(len(s) > n and s[n] == streams[0][n] for s in streams):
            n += 1
        shared = streams[0][:n]
    strip = {"builtin": len(BUILTIN), "shared": len(shared), "whole": 0}[mode]
    index_at = 52
    prefix_at = index_at + cols * rows * 24
    data_at = prefix_at + len(shared)
    index, data = b"", b""
    for n, (x, y, tw, th, jpg) in enumerate(tiles):
        body = b"" if n in empty else jpg[strip:]
        index += struct.pack("<6i", x, y, tw, th, data_at + len(data) if body else 0, len(body))
        data += body
    words = (ts, 0, 0, w, h, cols, rows, index_at, prefix_at if mode == "shared" else 0,
             {"builtin": 10, "shared": len(shared), "whole": 0}[mode], 0)
    return version + struct.pack("<11i", *words) + index + shared + data


def with_metadata(body):
    """Appends a section of two keys and points word 10 at it."""
    at = len(body)
    values = [(7, 4, 3, struct.pack("<3i", 11, 22, 33)), (9, 2, 2, struct.pack("<2H", 0x1234, 0x5678))]
    directory, blob = b"", b""
    offset = 8 + 16 * len(values)
    for key, size, count, value in values:
        directory += struct.pack("<4i", key, size, offset + len(blob), count)
        blob += value
    section = b"0100" + struct.pack("<i", len(values)) + directory + blob
    return body[:48] + struct.pack("<i", at) + body[52:] + section


def main():
    folder = sys.argv[1] if len(sys.argv) > 1 else os.path.dirname(os.path.abspath(__file__))
    with tempfile.TemporaryDirectory() as tmp:
        big = tiles_of(1000, 600, 256, tmp)
        small = tiles_of(512, 512, 256, tmp)
        one = tiles_of(256, 256, 256, tmp)
    files = {
        "tpg_1000x600.tpg": tpg(1000, 600, 256, big, "builtin"),
        "tpg_shared.tpg": tpg(1000, 600, 256, big, "shared"),
        "tpg_whole.tpg": tpg(1000, 600, 256, big, "whole"),
        "tpg_empty.tpg": tpg(512, 512, 256, small, "builtin", empty=(1, 2, 3)),
        "tpg_meta.tpg": with_metadata(tpg(256, 256, 256, one, "builtin")),
    }
    for name, body in files.items():
        with open(os.path.join(folder, name), "wb") as f:
            f.write(body)


if __name__ == "__main__":
    main()
