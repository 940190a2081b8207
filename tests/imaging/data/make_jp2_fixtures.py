#!/usr/bin/python3
"""Writes the JPEG 2000 fixtures of the picture toolkit's tests into this folder.

opj_compress (libopenjp2-tools) codes the pictures with the 5/3 wavelet at a fixed rate:
  jp2_1024.jp2        1024 x 1024 sRGB, untiled
  jp2_1000x600.jp2    1000 x 600 sRGB, untiled
  jp2_tiled_512.jp2   512 x 512 sRGB, tiles of 256
  jp2_grey.jp2        160 x 120, one 8-bit channel
  jp2_rgba.jp2        160 x 120, four 8-bit channels
  jp2_16bit.jp2       160 x 120 sRGB, 16 bits a sample
  jp2_signed.jp2      160 x 120, three signed 8-bit channels
opj_compress writes neither a palette nor a CMYK colour box, so a codestream is wrapped in hand-written boxes:
  jp2_palette.jp2     one 8-bit channel through a 256-entry palette of three columns
  jp2_cmyk.jp2        four 8-bit channels, enumerated colour space 12 (CMYK)
Run again only on purpose; the tests compare with opj_decompress at run time.
Usage: make_jp2_fixtures.py [FOLDER]
"""
import os
import struct
import subprocess
import sys
import tempfile

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from make_fixtures import pattern, write_pnm  # noqa: E402


def compress(src, out, *extra):
    subprocess.run(["opj_compress", "-i", src, "-o", out, "-r", "30", *extra], check=True,
                   stdout=subprocess.DEVNULL)


def box(kind, payload):
    return struct.pack(">I", 8 + len(payload)) + kind + payload


def wrap(codestream, w, h, comps, colr, extra=b""):
    ihdr = box(b"ihdr", struct.pack(">IIHBBBB", h, w, comps, 7, 7, 0, 0))
    return (box(b"jP  ", b"\r\n\x87\n") + box(b"ftyp", b"jp2 " + struct.pack(">I", 0) + b"jp2 ") +
            box(b"jp2h", ihdr + box(b"colr", struct.pack(">BBBI", 1, 0, 0, colr)) + extra) +
            box(b"jp2c", codestream))


def raw(tmp, name, w, h, comps, signed):
    path = os.path.join(tmp, name)
    px = pattern(w, h, 3)
    with open(path, "wb") as f:
        for c in range(comps):  # planar, as opj_compress reads raw input
            f.write(bytes(px[i * 3 + min(c, 2)] for i in range(w * h)))
    return path, f"{w},{h},{comps},8,{'s' if signed else 'u'}"


def main():
    folder = sys.argv[1] if len(sys.argv) > 1 else os.path.dirname(os.path.abspath(__file__))
    with tempfile.TemporaryDirectory() as tmp:
        def ppm(w, h, comps=3):
            path = os.path.join(tmp, f"p{w}x{h}x{comps}." + ("ppm" if comps == 3 else "pgm"))
            write_pnm(path, w, h, comps, pattern(w, h, comps))
            return path

        out = lambda n: os.path.join(folder, n)  # noqa: E731
        compress(ppm(1024, 1024), out("jp2_1024.jp2"))
        compress(ppm(1000, 600), out("jp2_1000x600.jp2"))
        compress(ppm(512, 512), out("jp2_tiled_512.jp2"), "-t", "256,256")
        compress(ppm(160, 120, 1), out("jp2_grey.jp2"))
        src, f = raw(tmp, "rgba.raw", 160, 120, 4, False)
        compress(src, out("jp2_rgba.jp2"), "-F", f)
        src, f = raw(tmp, "signed.raw", 160, 120, 3, True)
        compress(src, out("jp2_signed.jp2"), "-F", f)
        # 16 bits a sample: a PPM of maximum 65535.
        p16 = os.path.join(tmp, "p16.ppm")
        px = pattern(160, 120, 3)
        with open(p16, "wb") as fh:
            fh.write(b"P6\n160 120\n65535\n" + b"".join(struct.pack(">H", v * 257) for v in px))
        compress(p16, out("jp2_16bit.jp2"))

        grey = os.path.join(tmp, "grey.j2k")
        compress(ppm(160, 120, 1), grey)
        cs = open(grey, "rb").read()
        pclr = box(b"pclr", struct.pack(">HB", 256, 3) + bytes((7, 7, 7)) +
                   b"".join(bytes((i, 255 - i, (i * 7) & 0xFF)) for i in range(256)))
        cmap = box(b"cmap", b"".join(struct.pack(">HBB", 0, 1, col) for col in range(3)))
        with open(out("jp2_palette.jp2"), "wb") as fh:
            fh.write(wrap(cs, 160, 120, 1, 16, pclr + cmap))
        src, f = raw(tmp, "cmyk.raw", 160, 120, 4, False)
        cmyk = os.path.join(tmp, "cmyk.j2k")
        compress(src, cmyk, "-F", f)
        with open(out("jp2_cmyk.jp2"), "wb") as fh:
            fh.write(wrap(open(cmyk, "rb").read(), 160, 120, 4, 12))


if __name__ == "__main__":
    main()
