#!/usr/bin/python3
"""Writes the terrain tile files and datasets the terrain tests read (run from anywhere; writes into terrain/ and
terrain_fuzz/ beside itself).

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
    mesh_fixtures({"T0001": fixed, "T0003": zipped})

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


# Mesh tiles: node records of a full tree over a grid of gridSize samples, built with the library's rules.
# Corners: 0 (0, 0), 1 (G, 0), 2 (G, G), 3 (0, G); tree 0 is (0, 1, 3), tree 1 is (2, 3, 1), apex first.
MESH_BLOCK = 1024


def node_record(d, e, water, normals, layout, tail):
    """One record: flags, water, split delta d and error e (stored doubled: scale bit clear), normal, children."""
    flags = layout | (0x60 if water is not None else 0)
    rec = bytearray([flags])
    if water is not None:
        rec += struct.pack("<h", 2 * water)
    rec += struct.pack("<h", 2 * d)
    rec += struct.pack("<H", 2 * e)
    if normals:
        rec += struct.pack("<H", 0)
    return rec + tail


class TreeWriter:
    """Serialises one tree; children of nodes at a level in cut go to blocks of their own."""

    def __init__(self, z, levels, cut, normals, first_block, water=None, block=MESH_BLOCK):
        self.z, self.levels, self.cut, self.normals, self.block = z, levels, cut, normals, block
        self.first, self.water = first_block, water
        self.blocks = [None]  # block 0 of the tree: the root

    def children(self, a, b, c, level):
        m = ((b[0] + c[0]) >> 1, (b[1] + c[1]) >> 1)
        even = level % 2 == 0
        left = (m, a, b) if even else (m, c, a)
        right = (m, c, a) if even else (m, a, b)
        return m, left, right

    def subtree(self, a, b, c, level):
        m, left, right = self.children(a, b, c, level)
        d = self.z(*m) - ((self.z(*b) + self.z(*c)) >> 1)
        e = abs(d) + 1
        water = self.water(level) if self.water else None
        if level >= self.levels:
            return node_record(d, e, water, self.normals, 0, b"")
        lrec = self.subtree(*left, level + 1)
        rrec = self.subtree(*right, level + 1)
        if level in self.cut:
            refs = b""
            for rec in (lrec, rrec):
                self.blocks.append(rec)
                n = self.first + len(self.blocks) - 1
                refs += struct.pack("<I", n << 14)[:3]
            return node_record(d, e, water, self.normals, 15, refs)
        return node_record(d, e, water, self.normals, 3, struct.pack("<H", len(lrec)) + lrec + rrec)

    def write(self, a, b, c):
        self.blocks[0] = self.subtree(a, b, c, 1)
        for blk in self.blocks:
            assert len(blk) <= self.block, len(blk)
        return self.blocks


def mesh_tile(grid, levels, z, cut=(), normals=False, water=None, zipped=False, record_water=None, block=MESH_BLOCK):
    """A tile with the heights z(x, y) (damFixed, grid units); water: four corner levels (damFixed)."""
    g = grid - 1
    corners = [(0, 0), (g, 0), (g, g), (0, g)]
    t0 = TreeWriter(z, levels, set(cut), normals, 0, record_water, block).write(corners[0], corners[1], corners[3])
    t1 = TreeWriter(z, levels, set(cut), normals, len(t0), record_water, block).write(corners[2], corners[3],
                                                                                        corners[1])
    raw = t0 + t1
    stored = [zlib.compress(bytes(b)) if zipped else bytes(b) for b in raw]
    count = len(stored)
    first = 192 + 4 * (count + 1)
    offsets = [first]
    for b in stored:
        offsets.append(offsets[-1] + len(b))
    body = struct.pack("<%dI" % (count + 1), *offsets) + b"".join(stored)
    aux = 0
    if water is not None:
        aux = 192 + len(body)
        body += struct.pack("<I", 1) + struct.pack("<III", 1, aux + 16, 0)
        body += struct.pack("<4i", *[2 * w for w in water])  # 4 fractional bits
    fields = {104: ("<H", grid), 106: ("<B", levels), 107: ("<B", 1 if normals else 0),
              116: ("<H", len(t0)), 118: ("<H", len(t1)), 120: ("<I", 192), 124: ("<H", block),
              126: ("<B", 2 if zipped else 0), 127: ("<B", 0), 128: ("<I", 0), 132: ("<I", aux),
              168: ("<f", 0.0), 172: ("<f", 0.0)}
    h = header(fields)
    for c, (x, y) in enumerate(corners):
        struct.pack_into("<iif", h, 56 + 12 * c, x, y, z(x, y) / 8.0)
    struct.pack_into("<HHHH", h, 108, 0, 0, 0, 0)
    struct.pack_into("<dd", h, 40, min(z(x, y) for x, y in corners) / 8.0, max(z(x, y) for x, y in corners) / 8.0)
    return bytes(h) + body


def bounds(w, s, e, n):
    return bytes(8) + struct.pack("<4d", w, s, e, n)


def dataset(tiles, origin, world, supers=None, refs=None, version=b"DNV260a0", resolution=8.0):
    """A dataset header file: tiles are (name, (w, s, e, n), grid step, grid size); supers (bounds, name, first,
    count); refs (super-tile, offset) per tile."""
    supers = supers or []
    cols = len(supers)
    tile_at = 112
    ref_at = tile_at + 80 * len(tiles)
    super_at = ref_at + 8 * len(tiles)
    h = bounds(*world) + version + struct.pack("<dd", *origin) + struct.pack("<ff", -50.0, 500.0)
    h += struct.pack("<II", 0x11, 0x22) + struct.pack("<d", resolution) + struct.pack("<i", len(tiles))
    h += struct.pack("<HHHH", 0x102, 0x1C, cols, 1 if cols else 0) + struct.pack("<III", tile_at, ref_at, super_at)
    assert len(h) == 112
    body = b""
    for name, ext, step, size in tiles:
        body += name.encode().ljust(16, b"\0") + bounds(*ext) + struct.pack("<ffdHHI", -5.0, 50.0, step, size, 0, 0)
    for i in range(len(tiles)):
        st, off = refs[i] if refs else (0, 0)
        body += struct.pack("<HHI", 0, st, off)
    for ext, name, first, count in supers:
        body += bounds(*ext) + name.encode()[:8].ljust(8, b"\0") + struct.pack("<ffHHI", -5.0, 50.0, 0, count, first)
    return h + body


def flat(h):
    return lambda x, y: h


def slope(x, y):
    return 8 * (x + 2 * y)  # 1 m a grid unit eastwards, 2 m northwards


def bump(x, y):
    return 8 * ((x * x + 3 * y) % 23)


ORIGIN = (4000000.3, 2000000.7)  # with a fraction that single precision changes


def mesh_fixtures(tile_files):
    flat_tile = mesh_tile(9, 6, flat(80), normals=True, water=[96, 96, 96, 96])  # 10 m, water at 12 m
    slope_tile = mesh_tile(9, 6, slope, water=[0, 0, 0, 0])
    bump_tile = mesh_tile(9, 6, bump, cut=(2,))
    big = mesh_tile(129, 14, bump, cut=(6,), zipped=True, block=4096)
    write("FLAT.dam", flat_tile)
    write("SLOPE.dam", slope_tile)
    write("BUMP.dam", bump_tile)
    write("BIG.dam", big)
    # A tile of 23 levels drawn with one extra level: refused.
    write("DEEP.dam", mesh_tile(9, 6, flat(0))[:106] + bytes([23]) + mesh_tile(9, 6, flat(0))[107:])
    w, s = ORIGIN
    world = (w - 10, s - 10, w + 3000, s + 3000)
    # Grid steps below half the resolution (8) give no extra levels; DEEP's 16 gives two.
    tiles = [("FLAT", (0, 0, 64, 64), 1.0, 9), ("SLOPE", (64, 0, 128, 64), 1.0, 9), ("BUMP", (0, 64, 64, 128), 1.0, 9),
             ("T0001", (64, 64, 128, 128), 1.0, 65), ("T0002", (128, 64, 192, 128), 1.0, 65),
             ("T0003", (128, 0, 192, 64), 1.0, 65)]
    damaged = ["D_short", "D_fixedcut", "D_past", "D_back", "D_huge", "D_plainbig", "D_inflate", "DEEP", "absent"]
    for i, name in enumerate(damaged):
        tiles.append((name, (300 + 64 * i, 0, 364 + 64 * i, 64), 16.0 if name == "DEEP" else 1.0, 9))
    tiles.append(("BIG", (0, 1000, 1024, 2024), 1.0, 129))
    tiles.append(("ROOT", (0, 200, 64, 264), 1.0, 9))
    write("ROOT.dam", mesh_tile(9, 1, slope))  # the root triangles only
    write("A.DDS", dataset(tiles, ORIGIN, world))
    # Super-tiles: S0000007 holds T0003 at 1000; SMESH001 holds FLAT and SLOPE one after the other.
    write("SMESH001.tdm", flat_tile + slope_tile)
    stiles = [("T0003", (128, 0, 192, 64), 1.0, 65), ("FLAT", (0, 0, 64, 64), 1.0, 9),
              ("SLOPE", (64, 0, 128, 64), 1.0, 9)]
    supers = [((128, 0, 192, 64), "S0000007", 0, 1), ((0, 0, 128, 64), "SMESH001", 1, 2)]
    refs = [(0, 1000), (1, 0), (1, len(flat_tile))]
    write("S.DDS", dataset(stiles, ORIGIN, world, supers, refs))
    # Fuzz seeds: u32 length of a dataset naming tile (or super-tile) "F", the dataset, then the tile file.
    seeds = os.path.join(os.path.dirname(HERE), "terrain_fuzz")
    os.makedirs(seeds, exist_ok=True)
    one = dataset([("F", (0, 0, 64, 64), 1.0, 9)], ORIGIN, world)
    sup = dataset([("F", (0, 0, 64, 64), 1.0, 9)], ORIGIN, world, [((0, 0, 64, 64), "F", 0, 1)], [(0, 0)])
    for name, ds, tile_bytes in [("flat", one, flat_tile), ("bump", one, bump_tile), ("zlib", one, tile_files["T0003"]),
                                 ("fixed", one, tile_files["T0001"]), ("super", sup, slope_tile)]:
        with open(os.path.join(seeds, name), "wb") as f:
            f.write(struct.pack("<I", len(ds)) + ds + tile_bytes)


if __name__ == "__main__":
    main()
