#!/usr/bin/python3
"""Writes the terrain tile files the terrain tests read (run from anywhere; writes into terrain/ beside itself).

Tile layout: a 192-byte little-endian header, then a block table, blocks, a stage table and auxiliary entries.
Compressed blocks come from Python's zlib and are cross-checked with qpdf's zlib-flate when it is installed.
"""
import os
import shutil
import struct
import subprocess
import zlib

from PIL import Image

HERE = os.path.join(os.path.dirname(os.path.abspath(__file__)), "terrain")
BLOCK_SIZE = 256  # bytes of a block in memory


def block_bytes(n, length):
    """Block n's contents: a pattern that names the block in every byte pair."""
    return bytes(((n * 37 + i // 2) & 0xFF) if i % 2 else n for i in range(length))


def header(fields):
    """The 192 bytes with the given fields (by offset) and everything else zero."""
    h = bytearray(192)
    for i in range(10):
        struct.pack_into("<I", h, 4 * i, 0xA0 + i)
    struct.pack_into("<dd", h, 40, -12.5, 340.25)
    for c in range(4):
        struct.pack_into("<iif", h, 56 + 12 * c, c * 10, c * 20, c * 1.5)
    struct.pack_into("<HBB", h, 104, 65, 12, 1)
    struct.pack_into("<HHHH", h, 108, 1, 2, 3, 4)
    struct.pack_into("<ff", h, 168, -3.5, 99.0)
    for offset, (fmt, value) in fields.items():
        struct.pack_into(fmt, h, offset, value)
    return h


def stage_and_aux(body, base_len, stages, aux):
    """Appends a stage table and auxiliary data to body; returns their offsets (relative to the tile start)."""
    stage_at = base_len + len(body)
    for s in stages:
        body += struct.pack("<7I", s[0], 0xEEEE, s[1], s[2], 0xEEEE, s[3], 0xEEEE)
    aux_at = base_len + len(body)
    body += struct.pack("<I", len(aux))
    levels_at = aux_at + 4 + 12 * len(aux)
    for kind in aux:
        body += struct.pack("<III", kind, levels_at if kind == 1 else 0xFFFFFF00, 0)
    body += struct.pack("<4i", 16, -32, 48, 0)  # water levels, 4 fractional bits
    return stage_at, aux_at


def tile(kind, lengths, tree0, tree1, lie=None):
    """A tile with blocks of the kind "fixed", "plain" or "zlib"; lie alters the block table afterwards."""
    count = tree0 + tree1
    flags = {"fixed": 1, "plain": 0, "zlib": 2}[kind]
    raw = [block_bytes(n, BLOCK_SIZE if kind == "fixed" else lengths[n]) for n in range(count)]
    stored = [zlib.compress(b) if kind == "zlib" else b for b in raw]
    body = bytearray()
    if kind == "fixed":
        # Field 120 holds P; the word at P holds v, where block 0 starts. v != P + 4 on purpose.
        p = 192
        v = 192 + 64
        body += struct.pack("<I", v) + bytes(v - p - 4)
        for s in stored:
            body += s
        table = p
    else:
        table = 192
        first = 192 + 4 * (count + 1)
        offsets = [first]
        for s in stored:
            offsets.append(offsets[-1] + len(s))
        if lie:
            lie(offsets)
        body += struct.pack("<%dI" % (count + 1), *offsets)
        for s in stored:
            body += s
    stage_at, aux_at = stage_and_aux(body, 192, [(0, tree0, 0, 0), (0, 0, tree0, tree1)], [7, 1])
    h = header({116: ("<H", tree0), 118: ("<H", tree1), 120: ("<I", table), 124: ("<H", BLOCK_SIZE),
                126: ("<B", flags), 127: ("<B", 2), 128: ("<I", stage_at), 132: ("<I", aux_at)})
    return bytes(h) + bytes(body), stored


def check_zlib(stored, lengths):
    flate = shutil.which("zlib-flate")
    if not flate:
        return
    for n, s in enumerate(stored):
        out = subprocess.run([flate, "-uncompress"], input=s, capture_output=True, check=True).stdout
        assert out == block_bytes(n, lengths[n]), "zlib-flate disagrees on block %d" % n


def write(name, data):
    with open(os.path.join(HERE, name), "wb") as f:
        f.write(data)


def main():
    os.makedirs(HERE, exist_ok=True)
    fixed, _ = tile("fixed", None, 2, 1)
    write("T0001.dam", fixed)
    plain, _ = tile("plain", [256, 100, 7], 2, 1)
    write("T0002.dam", plain)
    zlens = [256, 200, 33, 120]
    zipped, stored = tile("zlib", zlens, 3, 1)
    check_zlib(stored, zlens)
    write("T0003.dam", zipped)
    # A super-tile file: padding, then the zlib tile at base 1000.
    write("S0000007.tdm", bytes(range(256)) * 3 + bytes(1000 - 768) + zipped)

    # Damaged tiles: each is refused with a code and a log line.
    write("D_short.dam", fixed[:100])                    # header cut short
    cut = bytearray(fixed)
    struct.pack_into("<I", cut, 192, len(fixed) - BLOCK_SIZE - 100)  # v puts block 1 across the end of the file
    write("D_fixedcut.dam", bytes(cut))
    lies = {
        "D_past.dam": lambda o: o.__setitem__(2, o[2] + 100000),            # block 1 runs past the end
        "D_back.dam": lambda o: o.__setitem__(1, o[0] - 8),                 # block 0 has a negative length
        "D_huge.dam": lambda o: o.__setitem__(1, o[0] + 20000),             # more than the staging buffer
        "D_plainbig.dam": None,                                             # a plain block above the block size
    }
    for name, lie in lies.items():
        if name == "D_plainbig.dam":
            data, _ = tile("plain", [256, 100, 7], 2, 1,
                           lie=lambda o: o.__setitem__(1, o[0] + BLOCK_SIZE + 1))
        else:
            data, _ = tile("zlib", zlens, 3, 1, lie=lie)
        write(name, data)
    bad = bytearray(zipped)
    first = struct.unpack_from("<I", bad, 192)[0]
    bad[first + 2:first + 12] = bytes(10)  # block 0's deflate stream broken
    write("D_inflate.dam", bytes(bad))

    # Textures.
    img = Image.new("RGB", (64, 64))
    img.putdata([((x * 4) & 0xFF, (y * 4) & 0xFF, ((x + y) * 2) & 0xFF) for y in range(64) for x in range(64)])
    img.save(os.path.join(HERE, "texture_64.jpg"), quality=90)
    with open(os.path.join(HERE, "texture_64.jpg"), "rb") as f:
        jpg = f.read()
    write("texture_64_cut.jpg", jpg[:len(jpg) * 2 // 3])
    big = Image.new("RGB", (512, 512))
    big.putdata([((x // 2) & 0xFF, (y // 2) & 0xFF, 128) for y in range(512) for x in range(512)])
    big.save(os.path.join(HERE, "texture_512.j2k"), irreversible=False, quality_mode="rates",
             quality_layers=[40], num_resolutions=4)
    tall = Image.new("RGB", (32, 64), (10, 20, 30))
    tall.save(os.path.join(HERE, "tall_32x64.j2k"), num_resolutions=3)
    # The encoder's input: raw RGB rows, and the same as a PPM for cjpeg.
    small = img.crop((0, 0, 48, 40))
    write("pixels_48x40.rgb", small.tobytes())
    small.save(os.path.join(HERE, "pixels_48x40.ppm"))


if __name__ == "__main__":
    main()
