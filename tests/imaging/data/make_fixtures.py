#!/usr/bin/python3
"""Writes the JPEG fixtures of the picture toolkit's tests into this folder.

The pictures are coded by other encoders than ours: cjpeg of libjpeg-turbo-progs (colour, grey, progressive,
restart markers) and Pillow (a 4:4:4 picture). Run again only on purpose; the tests compare our decoders with
djpeg at run time, so a regenerated fixture stays valid.
Usage: make_fixtures.py [FOLDER]
"""
import os
import subprocess
import sys
import tempfile


def pattern(w, h, comps):
    """Gradients, hard edges and a little deterministic noise: every DCT method and upsampler shows."""
    out = bytearray()
    seed = 1
    for y in range(h):
        for x in range(w):
            seed = (seed * 1103515245 + 12345) & 0x7FFFFFFF
            n = (seed >> 16) & 15
            r = (x * 255 // max(w - 1, 1)) ^ (n if (x // 40 + y // 40) % 2 else 0)
            g = (y * 255 // max(h - 1, 1)) if (x // 64) % 2 else 255 - (y * 255 // max(h - 1, 1))
            b = ((x + y) * 3 + n) & 0xFF
            out += bytes((r, g, b)) if comps == 3 else bytes(((r * 3 + g * 6 + b) // 10,))
    return bytes(out)


def write_pnm(path, w, h, comps, pixels):
    with open(path, "wb") as f:
        f.write(b"P6\n" if comps == 3 else b"P5\n")
        f.write(f"{w} {h}\n255\n".encode())
        f.write(pixels)


def main():
    folder = sys.argv[1] if len(sys.argv) > 1 else os.path.dirname(os.path.abspath(__file__))
    with tempfile.TemporaryDirectory() as tmp:
        ppm = os.path.join(tmp, "colour.ppm")
        pgm = os.path.join(tmp, "grey.pgm")
        write_pnm(ppm, 640, 480, 3, pattern(640, 480, 3))
        write_pnm(pgm, 160, 120, 1, pattern(160, 120, 1))
        runs = [
            ("colour_640x480.jpg", ["-quality", "85"], ppm),
            ("progressive_640x480.jpg", ["-quality", "75", "-progressive"], ppm),
            ("restart_640x480.jpg", ["-quality", "90", "-restart", "2", "-sample", "2x1"], ppm),
            ("grey_160x120.jpg", ["-quality", "80", "-grayscale"], pgm),
        ]
        for name, args, src in runs:
            with open(os.path.join(folder, name), "wb") as out:
                subprocess.run(["cjpeg", *args, src], stdout=out, check=True)
        from PIL import Image
        Image.frombytes("RGB", (200, 150), pattern(200, 150, 3)).save(
            os.path.join(folder, "pillow_444_200x150.jpg"), quality=92, subsampling=0)
    with open(os.path.join(folder, "not_a_jpeg.jpg"), "wb") as f:
        f.write(b"P6\n2 2\n255\n" + bytes(12))
    damaged(folder)


def damaged(folder):
    """Damaged streams for the reader's tests and the fuzz corpus, made from the Pillow picture."""
    with open(os.path.join(folder, "pillow_444_200x150.jpg"), "rb") as f:
        good = f.read()
    sof = good.index(b"\xff\xc0")
    sos = good.index(b"\xff\xda")

    def patched(at, data):
        return good[:at] + data + good[at + len(data):]

    out = {
        "header_cut.jpg": good[:sof + 6],
        "scan_cut.jpg": good[:(sos + len(good)) // 2],
        "huge_sof.jpg": patched(sof + 5, bytes((0xFF, 0xDC, 0xFF, 0xDC))),
        "zero_height.jpg": patched(sof + 5, bytes((0, 0))),
        "wide_sof.jpg": patched(sof + 5, bytes((0, 10, 0x23, 0x28))),  # 9,000 x 10
        "bad_huffman.jpg": patched(sos + 6, b"\xff"),
    }
    os.makedirs(os.path.join(folder, "damaged"), exist_ok=True)
    for name, data in out.items():
        with open(os.path.join(folder, "damaged", name), "wb") as f:
            f.write(data)


if __name__ == "__main__":
    main()
