#!/usr/bin/python3
"""Writes panorama_1200x400.jpg, the card's panoramic photo of the running-unit test of the chart information page.

A wide picture of the picture toolkit's fixture pattern (gradients, hard edges, a little deterministic noise) with
a white top left corner, so that scaling, orientation and the decoder's settings all show; coded by cjpeg of
libjpeg-turbo-progs. The test compares with djpeg's decode at run time, so a regenerated fixture stays valid.
Usage: make_panorama.py [FOLDER]
"""
import os
import subprocess
import sys
import tempfile

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "../../../imaging/data"))
from make_fixtures import pattern, write_pnm  # noqa: E402

WIDTH, HEIGHT = 1200, 400


def main():
    folder = sys.argv[1] if len(sys.argv) > 1 else os.path.dirname(os.path.abspath(__file__))
    pixels = bytearray(pattern(WIDTH, HEIGHT, 3))
    for y in range(80):
        pixels[y * WIDTH * 3:(y * WIDTH + 120) * 3] = b"\xff" * 360
    with tempfile.TemporaryDirectory() as tmp:
        ppm = os.path.join(tmp, "panorama.ppm")
        write_pnm(ppm, WIDTH, HEIGHT, 3, bytes(pixels))
        with open(os.path.join(folder, "panorama_1200x400.jpg"), "wb") as out:
            subprocess.run(["cjpeg", "-quality", "85", ppm], stdout=out, check=True)


if __name__ == "__main__":
    main()
