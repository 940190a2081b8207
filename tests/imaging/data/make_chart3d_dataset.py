#!/usr/bin/python3
"""Writes a textured terrain dataset as a card's DARAVAZO/CHARTS/ folder holds it for the 3-D chart:
  NAME.DDS          the header: N x N square tiles of SIDE metres from the origin, row by row from the south
  NAME.D2T          the texture-link index: level 1 empty, level 2 links every tile to its part of the photo
  3D/Tnnnn.dam      the tiles: a mesh climbing eastwards, a 512 x 512 shading and height map (JPEG)
  TopDown/PHOTO.tpg the top-down photo of the whole dataset, 1024 x 1024 pixels in 256-pixel tiles
Usage: make_chart3d_dataset.py FOLDER [ORIGIN_X ORIGIN_Y [NAME]] [--tiles N] [--flat] [--link-size S]
  (origin in Mercator metres; N 2 by default)
  --flat         level meshes, full shading and height maps of land (200) and water (60) in a chequer of tiles
  --link-size S  each tile's photo link is S pixels square (by default its share of the photo)
"""
import io
import os
import struct
import sys

from PIL import Image

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from make_terrain_fixtures import dataset, mesh_tile  # noqa: E402
from make_tpg_fixtures import tpg  # noqa: E402

SIDE, TEXTURE, PHOTO = 2048, 512, 1024
LAND, WATER = 200, 60


def jpeg(img):
    out = io.BytesIO()
    img.save(out, "JPEG", quality=90)
    return out.getvalue()


def with_textures(tile, shading, height_map):
    """The tile with its shading and height map appended and named in the header (codec 2: JPEG)."""
    body = bytearray(tile)
    for at, image in ((156, height_map), (180, shading)):
        struct.pack_into("<IIHH", body, at, len(body), len(image), TEXTURE, 2)
        body += image
    struct.pack_into("<ff", body, 168, 0.0, 100.0)
    return bytes(body)


def grey(data):
    return jpeg(Image.frombytes("L", (TEXTURE, TEXTURE), bytes(data)))


def tile_images(n):
    """Shading in a chequer whose brightness names the tile, and a height map rising eastwards."""
    base = 96 + 32 * (n % 4)
    light, dark = bytes([min(base + 64, 255)]) * 64, bytes([base]) * 64
    even, odd = (dark + light) * (TEXTURE // 128), (light + dark) * (TEXTURE // 128)
    shade = ((even * 64) + (odd * 64)) * (TEXTURE // 128)
    height = bytes(x // 2 for x in range(TEXTURE)) * TEXTURE
    return grey(shade), grey(height)


def photo_tiles():
    """(x, y, width, height, JPEG stream) of 256-pixel tiles: a blue-green gradient over the dataset."""
    out = []
    for ty in range(0, PHOTO, 256):
        for tx in range(0, PHOTO, 256):
            red = bytes((tx + x) // 4 & 0xFF for x in range(256))
            data = bytearray()
            for y in range(256):
                row = bytearray(256 * 3)
                row[0::3] = red
                row[1::3] = bytes([96 + ((ty + y) // 8 & 0x3F)]) * 256
                row[2::3] = bytes([160]) * 256
                data += row
            out.append((tx, ty, 256, 256, jpeg(Image.frombytes("RGB", (256, 256), bytes(data)))))
    return out


def main():
    args, tiles_side, flat, link_size = [], 2, False, None
    argv = sys.argv[1:]
    while argv:
        a = argv.pop(0)
        if a == "--tiles":
            tiles_side = int(argv.pop(0))
        elif a == "--flat":
            flat = True
        elif a == "--link-size":
            link_size = int(argv.pop(0))
        else:
            args.append(a)
    cols = rows = tiles_side
    folder = args[0]
    origin = (float(args[1]), float(args[2])) if len(args) > 2 else (1000000.0, 5000000.0)
    name = args[3] if len(args) > 3 else "TERRAIN"
    os.makedirs(os.path.join(folder, "3D"), exist_ok=True)
    os.makedirs(os.path.join(folder, "TopDown"), exist_ok=True)
    tiles = []
    full = grey(bytes([255]) * TEXTURE * TEXTURE) if flat else None
    levels = {h: grey(bytes([h]) * TEXTURE * TEXTURE) for h in (LAND, WATER)} if flat else None
    for n in range(cols * rows):
        i, j = n % cols, n // cols
        tname = "T%04d" % n
        if flat:
            mesh = mesh_tile(9, 6, lambda x, y: 0)
            shade, height = full, levels[LAND if (i + j) % 2 else WATER]
        else:
            mesh = mesh_tile(9, 6, lambda x, y, n=n: 8 * (4 * n + x))  # metres: 4 n, plus one a grid unit eastwards
            shade, height = tile_images(n)
        with open(os.path.join(folder, "3D", tname + ".dam"), "wb") as f:
            f.write(with_textures(mesh, shade, height))
        tiles.append((tname, (i * SIDE, j * SIDE, (i + 1) * SIDE, (j + 1) * SIDE), 1.0, 9))
    w, s = origin
    world = (w, s, w + cols * SIDE, s + rows * SIDE)
    with open(os.path.join(folder, name + ".DDS"), "wb") as f:
        f.write(dataset(tiles, origin, world))
    # The photo's rows run from the north: tile (i, j) takes the part at column i, row rows - 1 - j.
    entries = cols * rows
    index = struct.pack("<7i", 2, entries, 28, 28 + entries * 32, 0, 0, 0) + bytes(entries * 32)
    q = PHOTO // cols
    size = link_size if link_size is not None else q
    for n in range(entries):
        i, j = n % cols, n // cols
        index += b"PHOTO".ljust(16, b"\0") + struct.pack("<4i", i * q, (rows - 1 - j) * q, size, size)
    with open(os.path.join(folder, name + ".D2T"), "wb") as f:
        f.write(index)
    with open(os.path.join(folder, "TopDown", "PHOTO.tpg"), "wb") as f:
        f.write(tpg(PHOTO, PHOTO, 256, photo_tiles(), "whole"))


if __name__ == "__main__":
    main()
