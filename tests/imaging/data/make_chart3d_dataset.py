#!/usr/bin/python3
"""Writes a textured terrain dataset as a card's DARAVAZO/CHARTS/ folder holds it for the 3-D chart:
  NAME.DDS          the header: COLS x ROWS square tiles of SIDE metres from the origin, row by row from the south
  NAME.D2T          the texture-link index: level 1 empty, level 2 links every tile to its quarter of the photo
  3D/Tnnnn.dam      the tiles: a mesh climbing eastwards, a 512 x 512 shading and height map (JPEG)
  TopDown/PHOTO.tpg the top-down photo of the whole dataset, 1024 x 1024 pixels in 256-pixel tiles
Usage: make_chart3d_dataset.py FOLDER [ORIGIN_X ORIGIN_Y [NAME]]  (origin in Mercator metres)
"""
import io
import os
import struct
import sys

from PIL import Image

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from make_terrain_fixtures import dataset, mesh_tile  # noqa: E402
from make_tpg_fixtures import tpg  # noqa: E402

COLS, ROWS, SIDE, TEXTURE, PHOTO = 2, 2, 2048, 512, 1024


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


def tile_images(n):
    """Shading in a chequer whose brightness names the tile, and a height map rising eastwards."""
    shade = Image.new("L", (TEXTURE, TEXTURE))
    shade.putdata([96 + 32 * n + (64 if (x // 64 + y // 64) % 2 else 0)
                   for y in range(TEXTURE) for x in range(TEXTURE)])
    height = Image.new("L", (TEXTURE, TEXTURE))
    height.putdata([x // 2 for y in range(TEXTURE) for x in range(TEXTURE)])
    return jpeg(shade), jpeg(height)


def photo_tiles():
    """(x, y, width, height, JPEG stream) of 256-pixel tiles: a blue-green gradient over the dataset."""
    out = []
    for ty in range(0, PHOTO, 256):
        for tx in range(0, PHOTO, 256):
            img = Image.new("RGB", (256, 256))
            img.putdata([((tx + x) // 4 & 0xFF, 96 + ((ty + y) // 8 & 0x3F), 160)
                         for y in range(256) for x in range(256)])
            out.append((tx, ty, 256, 256, jpeg(img)))
    return out


def main():
    folder = sys.argv[1]
    origin = (float(sys.argv[2]), float(sys.argv[3])) if len(sys.argv) > 3 else (1000000.0, 5000000.0)
    name = sys.argv[4] if len(sys.argv) > 4 else "TERRAIN"
    os.makedirs(os.path.join(folder, "3D"), exist_ok=True)
    os.makedirs(os.path.join(folder, "TopDown"), exist_ok=True)
    tiles = []
    for n in range(COLS * ROWS):
        i, j = n % COLS, n // COLS
        tname = "T%04d" % n
        mesh = mesh_tile(9, 6, lambda x, y, n=n: 8 * (4 * n + x))  # metres: 4 n, plus one a grid unit eastwards
        shade, height = tile_images(n)
        with open(os.path.join(folder, "3D", tname + ".dam"), "wb") as f:
            f.write(with_textures(mesh, shade, height))
        tiles.append((tname, (i * SIDE, j * SIDE, (i + 1) * SIDE, (j + 1) * SIDE), 1.0, 9))
    w, s = origin
    world = (w, s, w + COLS * SIDE, s + ROWS * SIDE)
    with open(os.path.join(folder, name + ".DDS"), "wb") as f:
        f.write(dataset(tiles, origin, world))
    # The photo's rows run from the north: tile (i, j) takes the quarter at column i, row ROWS - 1 - j.
    levels, entries = 2, COLS * ROWS
    index = struct.pack("<7i", levels, entries, 28, 28 + entries * 32, 0, 0, 0) + bytes(entries * 32)
    q = PHOTO // COLS
    for n in range(entries):
        i, j = n % COLS, n // COLS
        index += b"PHOTO".ljust(16, b"\0") + struct.pack("<4i", i * q, (ROWS - 1 - j) * q, q, q)
    with open(os.path.join(folder, name + ".D2T"), "wb") as f:
        f.write(index)
    with open(os.path.join(folder, "TopDown", "PHOTO.tpg"), "wb") as f:
        f.write(tpg(PHOTO, PHOTO, 256, photo_tiles(), "whole"))


if __name__ == "__main__":
    main()
